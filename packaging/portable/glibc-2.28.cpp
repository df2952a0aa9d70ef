// The portable program runs on glibc 2.28 and later, and is linked against glibc 2.31,
// where exp, exp2, log, log2 and pow have the versions glibc 2.29 gave them (the same
// functions, without the old error handling through matherr). The linker sends every call
// to them here (--wrap), and these call the versions that glibc 2.28 has too.
extern "C" {

#define NABORIUM_GLIBC_2_2_5(name, parameters, arguments)                        \
    double name##_glibc_2_2_5 parameters;                                          \
    __asm__(".symver " #name "_glibc_2_2_5, " #name "@GLIBC_2.2.5");               \
    double __wrap_##name parameters { return name##_glibc_2_2_5 arguments; }

NABORIUM_GLIBC_2_2_5(exp, (double x), (x))
NABORIUM_GLIBC_2_2_5(exp2, (double x), (x))
NABORIUM_GLIBC_2_2_5(log, (double x), (x))
NABORIUM_GLIBC_2_2_5(log2, (double x), (x))
NABORIUM_GLIBC_2_2_5(pow, (double x, double y), (x, y))

} // extern "C"
