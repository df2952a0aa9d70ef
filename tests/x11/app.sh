# The program's process and its windows: the platform it runs on, starting it, waiting for a
# window or for its end, closing a window through the window manager, and the test's set-up
# and clean-up. Sourced by lib.sh.

lib_chunk=${X11_CHUNK:-16}         # keys per xdotool call
lib_key_delay=${X11_KEY_DELAY:-6}  # ms between keys within a call
lib_timeout=${X11_TIMEOUT:-10}     # seconds any single wait may take

# Character-wise string handling (and xdotool's reading of the text) need a UTF-8 locale.
export LC_ALL=C.UTF-8

# fail MESSAGE: ends the test. Inside $(...), where exit would end only the subshell, the
# test's own shell is told to end too (its USR1 trap, set by app_init).
fail() {
    echo "FAIL: $*" >&2
    [ -z "${_lib_shell:-}" ] || [ "$BASHPID" = "$_lib_shell" ] || kill -USR1 "$_lib_shell"
    exit 1
}

note() {
    echo "-- [${SECONDS}s] $*"
}

# lib_platform x11|wine: sources that platform's file and exports its environment; app_init
# calls it, and so do the scripts that run Windows programs without starting ours.
lib_platform() {
    source "$lib_dir/platform-$1.sh"
    _lib_platform=$1
    "${1}_environment"
}

# platform HOOK ARGUMENTS...: asks the platform, through its hook of that name (see
# platform-x11.sh).
platform() {
    "${_lib_platform}_$1" "${@:2}"
}

# on_windows: the program is the Windows one, under Wine.
on_windows() {
    [ "$_lib_platform" = wine ]
}

# app_init BINARY: picks the platform (wine for a BINARY ending in .exe, x11 otherwise),
# checks the display and the tools, prepares a work directory (lib_work) and the clean-up.
# Exits 77 (skipped) when there is no X display. The Windows program may come into being
# later (an installed one): app_binary can be set then.
app_init() {
    case $1 in
        *.exe) lib_platform wine ;;
        *) lib_platform x11 ;;
    esac
    local problem
    problem=$(platform problem "$1")
    [ -z "$problem" ] || fail "$problem"
    app_binary=$1
    if [ -z "${DISPLAY:-}" ]; then
        echo "SKIP: DISPLAY is not set" >&2
        exit 77
    fi
    local tool
    for tool in xdotool xwininfo xprop setxkbmap xset import convert xclip wmctrl; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh lists the packages)"
    done
    # A window manager just started (by scripts/test) may still be reading its settings.
    wait_for "$lib_timeout" "a window manager on $DISPLAY (these tests need its frames)" wm_running
    [ -f "$lib_main_layout" ] || fail "the window's layout is not at $lib_main_layout"
    lib_work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-x11.XXXXXX")
    _lib_layout_saved=$(setxkbmap -query | awk '/^layout:/ {print $2}')
    _lib_variant_saved=$(setxkbmap -query | awk '/^variant:/ {print $2}')
    # A key held down past the repeat delay (xdotool descheduled on a busy machine between
    # press and release) would type its letter again.
    _lib_repeat_saved=$(xset q | awk '/auto repeat:/ {print $3}')
    xset r off
    app_pid=""
    _lib_shell=$BASHPID
    trap lib_cleanup EXIT
    trap 'exit 143' TERM INT HUP
    trap 'exit 1' USR1
}

# lib_cleanup: the EXIT trap. A test script may define script_cleanup, which is called
# with the script's exit status, after the program has been ended.
lib_cleanup() {
    local status=$?
    _drop_marker
    # What the screen showed and which window had the keyboard when a test failed.
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -n "${lib_work:-}" ]; then
        import -window root "$lib_work/failure.png" 2>/dev/null
        local focus
        focus=$(xdotool getwindowfocus 2>/dev/null)
        echo "-- keyboard focus at the failure: window ${focus:-none}" \
            "'$(xdotool getwindowname "${focus:-0}" 2>/dev/null)'" >&2
    fi
    app_stop
    if declare -F script_cleanup >/dev/null; then script_cleanup "$status"; fi
    [ -z "${_lib_platform:-}" ] || platform cleanup
    [ "${_lib_repeat_saved:-}" = on ] && xset r on 2>/dev/null
    if [ -n "${_lib_layout_saved:-}" ]; then
        setxkbmap -layout "$_lib_layout_saved" ${_lib_variant_saved:+-variant "$_lib_variant_saved"} 2>/dev/null
    fi
    if [ "$status" -ne 0 ] && [ -s "$lib_work/app.log" ]; then
        echo "-- program output:" >&2
        cat "$lib_work/app.log" >&2
    fi
    # Keep the screenshots of a failed run (or of any run, with X11_KEEP=1) for a look.
    if { [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; } || [ -n "${X11_KEEP:-}" ]; then
        echo "-- screenshots kept in $lib_work" >&2
    else
        rm -rf "$lib_work"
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
# id. The platform's exec hook becomes the program (through Wine's loader, say) in the
# process started here.
app_start() {
    platform exec "$app_binary" "$@" >"$lib_work/app.log" 2>&1 &
    app_pid=$!
}

# app_stop: ends the program, if it runs, without asking it.
app_stop() {
    if [ -n "${app_pid:-}" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    app_pid=""
}

# app_run PROGRAM ARGUMENTS...: runs another program of the platform to its end (under
# Wine, a Windows one: reg, msiexec, a console program of the tests).
app_run() {
    platform run "$@"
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
    shot "$lib_work/settle.ppm"
    if [ -s "$lib_work/settle.prev" ] && cmp -s "$lib_work/settle.ppm" "$lib_work/settle.prev" &&
        [ "$(convert "$lib_work/settle.ppm" -format %k info:)" -gt 1 ]; then
        return 0
    fi
    mv "$lib_work/settle.ppm" "$lib_work/settle.prev"
    return 1
}

# app_wait_window TITLE: waits until the program shows a window of that exact title, framed
# by the window manager and painted; sets app_win.
app_wait_window() {
    wait_for "$(platform start_seconds "$lib_timeout")" "a framed window titled '$1'" \
        _window_framed "$1"
    app_wait_settled
}

# app_wait_settled: waits until app_win shows the same picture twice in a row; its last
# capture is then $lib_work/settle.ppm.
app_wait_settled() {
    rm -f "$lib_work/settle.prev"
    wait_for "$lib_timeout" "the window to finish painting" _window_settled
}

# app_wait_exit: waits for the program to end; app_status is its exit status.
app_wait_exit() {
    poll "$lib_timeout" _not_running ||
        fail "timed out after ${lib_timeout}s waiting for the program to end; its threads: $(_threads_now)"
    app_status=0
    wait "$app_pid" || app_status=$?
    app_pid=""
}

_not_running() {
    ! app_running
}

# _threads_now: each thread of the program, its name, state and where in the kernel it waits.
_threads_now() {
    local task
    for task in /proc/"$app_pid"/task/*; do
        printf '%s %s %s; ' "$(cat "$task/comm" 2>/dev/null)" \
            "$(awk '{print $3}' "$task/stat" 2>/dev/null)" "$(cat "$task/wchan" 2>/dev/null)"
    done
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

# client_says FD WORDS: reads a client's lines from FD (echoing them) until one is WORDS;
# fails when the client ends first.
client_says() {
    local line
    while IFS= read -r -t 120 -u "$1" line; do
        note "client: $line"
        [ "$line" = "$2" ] && return 0
    done
    fail "the AT-SPI client ended before '$2'"
}

weston_pid=""
# weston_start [--nested WxH SCALE] [OPTION...]: weston, Debian's Wayland compositor, on the
# socket wayland-naborium in XDG_RUNTIME_DIR: headless, which has no input devices, or nested,
# as a window of WxH on the X display whose keyboard and pointer are its own, at an output
# scale of SCALE; weston_win is then that X window. OPTIONs go to weston after ours. Its
# shell draws a plain background (weston_ground), no panel and no on-screen keyboard, and
# animates nothing. Says what it started; fails with weston's output if weston ends or its
# socket or window do not come. The pointer weston draws in its output shows in captures of
# weston_win.
weston_ground=32,32,32
weston_start() {
    local backend=(--backend=headless-backend.so) what=headless nested=""
    if [ "${1:-}" = --nested ]; then
        nested=$1
        backend=(--backend=x11-backend.so --use-pixman --width="${2%x*}" --height="${2#*x}"
            --scale="$3")
        what="nested on $DISPLAY, $2 at a scale of $3"
        shift 3
    fi
    local r g b
    IFS=, read -r r g b <<<"$weston_ground"
    printf '%s\n' '[shell]' "background-color=0xff$(printf '%02x%02x%02x' "$r" "$g" "$b")" \
        panel-position=none locking=false animation=none close-animation=none \
        startup-animation=none focus-animation=none '[input-method]' path= \
        >"$lib_work/weston.ini"
    weston "${backend[@]}" --socket=wayland-naborium --idle-time=0 \
        --config="$lib_work/weston.ini" "$@" >"$lib_work/weston.log" 2>&1 &
    weston_pid=$!
    weston_win=""
    wait_for "$lib_timeout" "weston ($what)" _weston_ready "$nested"
    [ -z "$weston_win" ] || _weston_pointer_home
    note "weston started, $what${weston_win:+ (window $weston_win)}"
}
# Nested, weston moves its pointer by the X pointer's motion in its window, from the output's
# top left corner where it starts: the X pointer enters the window there, from outside, and
# from then on a point of the window is that point of the output.
_weston_pointer_home() {
    local info x y
    info=$(xwininfo -id "$weston_win")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    [ "$x" -gt 0 ] && [ "$y" -gt 0 ] || fail "weston's window is at $x,$y, with no room outside it to enter from"
    xdotool mousemove $((x - 1)) $((y - 1)) sleep 0.2 mousemove --window "$weston_win" 0 0 sleep 0.2 ||
        fail "xdotool could not move the pointer into weston's window"
}
# weston_stop [STATUS]: ends weston; with a STATUS other than 0 (the test failed) shows what
# weston said.
weston_stop() {
    [ -n "${weston_pid:-}" ] || return 0
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    weston_pid=""
    [ "${1:-0}" -eq 0 ] || { echo "-- weston's output:" >&2; cat "$lib_work/weston.log" >&2; }
}
_weston_ready() {
    kill -0 "$weston_pid" 2>/dev/null ||
        fail "weston ended as it started; it said: $(cat "$lib_work/weston.log")"
    [ -S "$XDG_RUNTIME_DIR/wayland-naborium" ] || return 1
    [ "$1" = --nested ] || return 0
    # Its log names the X window of its output once the output is enabled.
    local id
    id=$(sed -n 's/.*x11 output .*, window id \([0-9]*\)$/\1/p' "$lib_work/weston.log" | head -n 1)
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        weston_win=$id
}

# xwayland_start WxH: weston nested on this X display (its output an X window of WxH that
# takes the display's pointer and keyboard) with its Xwayland; then DISPLAY is Xwayland's,
# whose root is weston's output pixel for pixel. Sets xwayland_outer (the display weston
# runs on) and weston_win (its output's window there). Xwayland starts with its first
# client, which the wait for weston's X window manager is; keys go to it with key repeat
# off, as on the suite's display. xwayland_stop STATUS gives the outer display back.
xwayland_outer=""
xwayland_start() {
    command -v Xwayland >/dev/null || fail "Xwayland is not installed (scripts/setup.sh lists the packages)"
    note "weston nested on $DISPLAY with Xwayland, output $1"
    weston_start --nested "$1" 1 --xwayland
    xwayland_outer=$DISPLAY
    local display
    wait_for "$lib_timeout" "weston to open Xwayland's display" _xwayland_display
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$lib_work/weston.log")
    export DISPLAY=$display
    wait_for "$lib_timeout" "weston's X window manager on Xwayland ($DISPLAY)" wm_running
    xset r off
    _weston_pointer_away
    note "Xwayland on $DISPLAY, weston's output window $weston_win on $xwayland_outer"
}
_xwayland_display() {
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended"
    grep -q 'xserver listening on display :' "$lib_work/weston.log"
}
xwayland_stop() {
    [ -z "$xwayland_outer" ] || export DISPLAY=$xwayland_outer
    weston_stop "$1"
}

# output_shot FILE: weston's output as it shows it (the window on the outer display), raw PPM.
output_shot() {
    DISPLAY=$xwayland_outer import -window "$weston_win" "ppm:$1" ||
        fail "could not capture weston's output"
}

# output_click X Y: a left click at that point of weston's output, through weston's own
# pointer, as a user's; then the pointer goes away again (_weston_pointer_away).
output_click() {
    _weston_pointer_away
    DISPLAY=$xwayland_outer xdotool mousemove --window "$weston_win" "$1" "$2" sleep 0.1 click 1 ||
        fail "xdotool could not click weston's output at $1,$2"
    _weston_pointer_away
}

# _weston_pointer_away: weston's pointer to the output's bottom right corner, where it
# covers no window (weston draws it into its output, over what output_shot compares).
# Weston's X backend moves its pointer by the distance the X pointer went since the last
# event, from wherever it was: from the output's top left corner to the bottom right one
# takes it into that corner, where it stops, from anywhere; it is then where the X
# pointer is.
_weston_pointer_away() {
    local width height
    read -r width height < <(DISPLAY=$xwayland_outer xwininfo -id "$weston_win" |
        awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w, h}')
    DISPLAY=$xwayland_outer xdotool mousemove --window "$weston_win" 0 0 sleep 0.1 \
        mousemove --window "$weston_win" $((width - 1)) $((height - 1)) sleep 0.1 ||
        fail "xdotool could not move the pointer over weston's output"
}

# atspi_python: prints Debian's python3, which python3-pyatspi belongs to whatever else is
# first on PATH; fails where pyatspi is missing.
atspi_python() {
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
    echo /usr/bin/python3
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
