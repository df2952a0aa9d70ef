# The program's process and its windows: starting it, waiting for a window or for its end,
# closing a window through the window manager, and the test's set-up and clean-up. Sourced
# by lib.sh.

x11_chunk=${X11_CHUNK:-16}         # keys per xdotool call
x11_key_delay=${X11_KEY_DELAY:-6}  # ms between keys within a call
x11_timeout=${X11_TIMEOUT:-10}     # seconds any single wait may take

# Character-wise string handling (and xdotool's reading of the text) need a UTF-8 locale.
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() {
    echo "-- [${SECONDS}s] $*"
}

# app_init BINARY: x11_init for a program of this machine, wine_init for a Windows one
# (BINARY ends in .exe): a script of a behaviour starts with it and runs against any build.
app_init() {
    case $1 in
        *.exe) wine_init "$1" ;;
        *) x11_init "$1" ;;
    esac
}

# on_windows: the program is the Windows one, under Wine.
on_windows() {
    [ "$x11_platform" = wine ]
}

# x11_init BINARY: checks the display and the tools, prepares a work directory and the
# clean-up, and makes the platform x11 (platform-x11.sh). Exits 77 (skipped) when there is
# no X display.
#
# With NABORIUM_ROOT set, the program is the one installed in that root (a Debian 11 root
# of the portable program's tests) and runs there, chroot'ed, with the X server's socket
# mounted in.
x11_init() {
    app_binary=$1
    [ -n "$app_binary" ] && [ -x "${NABORIUM_ROOT:-}$app_binary" ] ||
        fail "no executable given (got '${NABORIUM_ROOT:-}$app_binary')"
    if [ -z "${DISPLAY:-}" ]; then
        echo "SKIP: DISPLAY is not set" >&2
        exit 77
    fi
    local tool
    for tool in xdotool xwininfo xprop setxkbmap xset import convert xclip wmctrl; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh lists the packages)"
    done
    # A window manager just started (by scripts/test) may still be reading its settings.
    wait_for "$x11_timeout" "a window manager on $DISPLAY (these tests need its frames)" _wm_running
    [ -f "$x11_layout_file" ] || fail "the window's layout is not at $x11_layout_file"
    x11_work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-x11.XXXXXX")
    x11_layout_saved=$(setxkbmap -query | awk '/^layout:/ {print $2}')
    x11_variant_saved=$(setxkbmap -query | awk '/^variant:/ {print $2}')
    x11_layout=""
    # A key held down past the repeat delay (xdotool descheduled on a busy machine between
    # press and release) would type its letter again.
    x11_repeat_saved=$(xset q | awk '/auto repeat:/ {print $3}')
    xset r off
    app_pid=""
    x11_platform=x11
    x11_platform_init
    trap x11_cleanup EXIT
    trap 'exit 143' TERM INT HUP
}

# A window manager announces itself by a window of its own that the root window names and
# that names itself; a property left by a window manager that died names a lost window.
_wm_running() {
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $id"
}

# x11_cleanup: the EXIT trap. A test script may define x11_more_cleanup, which is called
# with the script's exit status, after the program has been ended.
x11_cleanup() {
    local status=$?
    _drop_marker
    # What the screen showed and which window had the keyboard when a test failed.
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -n "${x11_work:-}" ]; then
        import -window root "$x11_work/failure.png" 2>/dev/null
        local focus
        focus=$(xdotool getwindowfocus 2>/dev/null)
        echo "-- keyboard focus at the failure: window ${focus:-none}" \
            "'$(xdotool getwindowname "${focus:-0}" 2>/dev/null)'" >&2
    fi
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    if declare -F x11_more_cleanup >/dev/null; then x11_more_cleanup "$status"; fi
    "${x11_platform:-x11}_platform_cleanup"
    [ "${x11_repeat_saved:-}" = on ] && xset r on
    if [ -n "${x11_layout_saved:-}" ]; then
        setxkbmap -layout "$x11_layout_saved" ${x11_variant_saved:+-variant "$x11_variant_saved"} 2>/dev/null
    fi
    if [ "$status" -ne 0 ] && [ -s "$x11_work/app.log" ]; then
        echo "-- program output:" >&2
        cat "$x11_work/app.log" >&2
    fi
    # Keep the screenshots of a failed run (or of any run, with X11_KEEP=1) for a look.
    if { [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; } || [ -n "${X11_KEEP:-}" ]; then
        echo "-- screenshots kept in $x11_work" >&2
    else
        rm -rf "$x11_work"
    fi
    exit "$status"
}

# poll SECONDS COMMAND...: runs COMMAND until it succeeds; returns 1 if it has not within
# SECONDS.
poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# wait_for SECONDS WHAT COMMAND...: poll, failing with a message that names WHAT.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    poll "$seconds" "$@" || fail "timed out after ${seconds}s waiting for $what"
}

# app_start [ARGUMENTS...]: starts the program in the background; app_pid is its process
# id. A command in app_launcher (an array the platform sets, e.g. Wine's loader) runs the
# program, in the same process.
app_start() {
    "${app_launcher[@]}" "$app_binary" "$@" >"$x11_work/app.log" 2>&1 &
    app_pid=$!
}

# image_plugins: the image-format plugins mapped into the program, by file name, one a line.
# The portable program (NABORIUM_STATIC_QT set) has them linked in and maps none.
image_plugins() {
    sed -n 's|.*/imageformats/\([^/]*\)$|\1|p' "/proc/$app_pid/maps" | sort -u
}

app_running() {
    kill -0 "$app_pid" 2>/dev/null
}

# app_windows: ids of the program's viewable X windows, one a line.
app_windows() {
    xdotool search --all --onlyvisible --pid "$app_pid" --name '' 2>/dev/null
}

# managed_windows: ids (decimal) of the windows the window manager holds for the program.
managed_windows() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr -d ,); do
        if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $app_pid"; then
            printf '%d\n' "$id"
        fi
    done
}

_window_framed() {
    app_running || fail "the program ended before its window appeared"
    app_win=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$app_win" ] && xprop -id "$app_win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}

# Two captures in a row alike, and more than one colour in them (not yet painted is black).
_window_settled() {
    shot "$x11_work/settle.ppm"
    if [ -s "$x11_work/settle.prev" ] && cmp -s "$x11_work/settle.ppm" "$x11_work/settle.prev" &&
        [ "$(convert "$x11_work/settle.ppm" -format %k info:)" -gt 1 ]; then
        return 0
    fi
    mv "$x11_work/settle.ppm" "$x11_work/settle.prev"
    return 1
}

# app_wait_window TITLE: waits until the program shows a window of that exact title, framed
# by the window manager and painted; sets app_win.
app_wait_window() {
    wait_for "${x11_start_timeout:-$x11_timeout}" "a framed window titled '$1'" _window_framed "$1"
    app_wait_settled
}

# app_wait_settled: waits until app_win shows the same picture twice in a row; its last
# capture is then $x11_work/settle.ppm.
app_wait_settled() {
    rm -f "$x11_work/settle.prev"
    wait_for "$x11_timeout" "the window to finish painting" _window_settled
}

# app_wait_exit: waits for the program to end; app_status is its exit status.
app_wait_exit() {
    wait_for "$x11_timeout" "the program to end" _not_running
    app_status=0
    wait "$app_pid" || app_status=$?
    app_pid=""
}

_not_running() {
    ! app_running
}

# close_window WINDOW WHAT: asks the window manager to close WINDOW (_NET_CLOSE_WINDOW, which
# it passes on to the program as WM_DELETE_WINDOW); WHAT names it in a failure.
close_window() {
    wmctrl -i -c "$1" || fail "wmctrl could not ask the window manager to close $2"
}

# app_close [WINDOW]: closes the exercise window (app_win unless WINDOW is given) through the
# window manager and checks that the program then ends with status 0.
app_close() {
    close_window "${1:-$app_win}" "the exercise window"
    app_wait_exit
    [ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
}

# in_private_bus "$0" "$@": run first by a test that speaks to the accessibility bus. It
# runs the script again in a private D-Bus session that lives as long as the script, with
# HOME and XDG_RUNTIME_DIR of this run only (the accessibility bus keeps its socket in the
# one and reads its settings under the other, and so do screen readers), and exits with
# its status; in that run, it returns.
in_private_bus() {
    [ -z "${NABORIUM_PRIVATE_BUS:-}" ] || return 0
    command -v dbus-run-session >/dev/null ||
        { echo "FAIL: dbus-run-session is not installed (scripts/setup.sh lists the packages)" >&2; exit 1; }
    local private status=0
    private=$(mktemp -d "${TMPDIR:-/tmp}/naborium-a11y.XXXXXX")
    mkdir -m 700 "$private/runtime" "$private/home"
    env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
        -u SPEECHD_ADDRESS -u GTK_MODULES \
        HOME="$private/home" XDG_RUNTIME_DIR="$private/runtime" NABORIUM_PRIVATE_BUS=1 \
        GSETTINGS_BACKEND=memory \
        dbus-run-session -- bash "$@" || status=$?
    rm -rf "$private"
    exit $status
}

# screen_reader_on: starts the accessibility bus (the session activates
# at-spi-bus-launcher) and says that a screen reader runs, as a desktop does when one is
# switched on; a program started after it finds both.
screen_reader_on() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null || fail "the accessibility bus did not start"
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
        variant:boolean:true >/dev/null || fail "could not switch the screen reader flag on"
}
