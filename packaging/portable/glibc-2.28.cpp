// The portable program runs on glibc 2.28 and later and is linked against glibc 2.31. The
// linker sends the calls to what 2.31 has newer than 2.28 here (--wrap):
// - exp, exp2, log, log2 and pow have the versions glibc 2.29 gave them (the same
//   functions, without the old error handling through matherr): these call the versions
//   that glibc 2.28 has too;
// - pthread_cond_clockwait came with glibc 2.30 (libstdc++ waits on the steady clock with
//   it): where glibc lacks it, the wait goes to the condition's own real-time clock for as
//   long as is left on the clock asked for.
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <cstring>

extern "C" {

#define NABORIUM_GLIBC_2_2_5(name, parameters, arguments) \
    double name##_glibc_2_2_5 parameters; \
    __asm__(".symver " #name "_glibc_2_2_5, " #name "@GLIBC_2.2.5"); \
    double __wrap_##name parameters \
    { \
        return name##_glibc_2_2_5 arguments; \
    }

NABORIUM_GLIBC_2_2_5(exp, (double x), (x))
NABORIUM_GLIBC_2_2_5(exp2, (double x), (x))
NABORIUM_GLIBC_2_2_5(log, (double x), (x))
NABORIUM_GLIBC_2_2_5(log2, (double x), (x))
NABORIUM_GLIBC_2_2_5(pow, (double x, double y), (x, y))

using ClockWait = int (*)(pthread_cond_t *, pthread_mutex_t *, clockid_t, const timespec *);

static ClockWait glibcClockWait()
{
    void *found = dlvsym(RTLD_DEFAULT, "pthread_cond_clockwait", "GLIBC_2.30");
    ClockWait function = nullptr;
    static_assert(sizeof function == sizeof found, "function and object pointers differ");
    std::memcpy(&function, &found, sizeof function);
    return function;
}

int __wrap_pthread_cond_clockwait(pthread_cond_t *condition, pthread_mutex_t *mutex,
                                  clockid_t clock, const timespec *deadline)
{
    static const ClockWait glibc = glibcClockWait();
    if (glibc)
        return glibc(condition, mutex, clock, deadline);
    if (clock == CLOCK_REALTIME)
        return pthread_cond_timedwait(condition, mutex, deadline);
    timespec now{};
    timespec real{};
    clock_gettime(clock, &now);
    clock_gettime(CLOCK_REALTIME, &real);
    constexpr long long second = 1000000000;
    long long left = (deadline->tv_sec - now.tv_sec) * second + (deadline->tv_nsec - now.tv_nsec);
    if (left < 0)
        left = 0;
    left += real.tv_nsec;
    real.tv_sec += time_t(left / second);
    real.tv_nsec = long(left % second);
    return pthread_cond_timedwait(condition, mutex, &real);
}

} // extern "C"
