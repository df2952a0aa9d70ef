# The platform on a Wayland desktop that offers an X display too (as Xwayland does): with no
# platform chosen by the user, the real program runs on X11, where it can place its windows,
# even though a Wayland compositor answers (weston, headless, started here) and the session
# says it is Wayland; a platform the user chose, by QT_QPA_PLATFORM or -platform, wins; and
# where DISPLAY names no server the program still starts, on Wayland.
# The platform is the plugin the process has loaded.
# Usage: bash wayland.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
app_init "$1"
command -v weston >/dev/null || fail "weston is not installed (scripts/setup.sh lists the packages)"

export XDG_RUNTIME_DIR=$lib_work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston_start
script_cleanup() {
    weston_stop "$1"
}
export WAYLAND_DISPLAY=wayland-naborium XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM

# expect_platform NAMES: the platform plugins the process has loaded are these (sorted, as
# file names without libq and .so) and stay so. While Qt looks for plugins it may map each
# for a moment, and a plugin that failed to start stays loaded.
_plugins() {
    grep -o 'platforms/libq[a-z-]*\.so' "/proc/$app_pid/maps" | sort -u |
        sed 's|.*/libq||; s|\.so||' | tr '\n' ' '
}
_platform_is() {
    app_running || fail "the program ended (last seen on: $loaded)"
    loaded=$(_plugins)
    [ "$loaded" = "$1 " ] || return 1
    sleep 0.3
    [ "$(_plugins)" = "$loaded" ]
}
expect_platform() {
    loaded=""
    poll "$lib_timeout" _platform_is "$1" || fail "the program runs on: $loaded; expected $1"
    note "platform: $loaded"
}

note "no platform chosen: X11, and the window at its place"
app_start
expect_platform xcb
app_wait_window 'Набориум'
read -r main_corner _ <<<"$(window_design "$lib_main_layout")"
client_geometry
frame_extents
[ "$((client_x - frame_left)),$((client_y - frame_top))" = "$main_corner" ] ||
    fail "the frame's outer corner is at $((client_x - frame_left)),$((client_y - frame_top)), expected $main_corner"
app_close

note "the user's choice wins: QT_QPA_PLATFORM=offscreen"
QT_QPA_PLATFORM=offscreen app_start
expect_platform offscreen
app_stop

note "the user's choice wins: -platform wayland"
app_start -platform wayland
expect_platform wayland-generic
app_stop
note "DISPLAY names a server that is gone: Wayland still"
gone=900
while [ -e "/tmp/.X11-unix/X$gone" ] || [ -e "/tmp/.X$gone-lock" ]; do gone=$((gone + 1)); done
DISPLAY=:$gone app_start
expect_platform "wayland-generic xcb"
app_stop
note "passed"
