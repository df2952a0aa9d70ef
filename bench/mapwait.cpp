// Starts a program and reports how long it took from exec to the mapping of its first
// top-level window, and the program's resident memory once that window is shown.
//
// The X server reports the map as a MapNotify to whoever watches the root window's
// substructure. We watch before starting the program, so no map can slip past, and take
// the window to be the program's when its _NET_WM_PID names the child. Without a window
// manager the top-level is a child of the root itself; with one, the frame is, and the
// frame carries no _NET_WM_PID, so run this on a bare X server.
//
// Usage: naborium_mapwait SETTLE_MS PROGRAM [ARGS...]
// Prints "<milliseconds to map> <resident KiB after SETTLE_MS more>" and ends the program.
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/wait.h>
#include <unistd.h>

namespace {

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    xcb_atom_t result = XCB_ATOM_NONE;
    if (reply)
        result = reply->atom;
    std::free(reply);
    return result;
}

long windowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
    long pid = -1;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

long residentKiB(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE *status = std::fopen(path, "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

pid_t child = 0;

// No map within the time limit: end the program too, and fail.
void timedOut(int)
{
    if (child > 0)
        kill(child, SIGKILL);
    _exit(3);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SETTLE_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int settleMs = std::atoi(argv[1]);

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the server has the mask in place before the program starts.
    if (xcb_generic_error_t *error = xcb_request_check(
                connection,
                xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "cannot watch the root window (error %d)\n", error->error_code);
        return 1;
    }

    const double start = now();
    child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    std::signal(SIGALRM, timedOut);
    alarm(30);

    double mapped = -1;
    while (mapped < 0) {
        xcb_generic_event_t *event = xcb_wait_for_event(connection);
        if (!event) {
            std::fprintf(stderr, "lost the X connection\n");
            return 1;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const double at = now();
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (!map->override_redirect && windowPid(connection, map->window, pidAtom) == child)
                mapped = at;
        }
        std::free(event);
    }

    usleep(settleMs * 1000);
    const long rss = residentKiB(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    std::printf("%.2f %ld\n", mapped - start, rss);
    return rss > 0 ? 0 : 1;
}
