# The X server the tests of the real binary and the benchmark run on: Xvfb, with the openbox
# window manager unless asked for a bare server, started and checked in one place. Sourced
# by scripts/test, bench/run, bench/paste and tests/x11/lib.sh (placement.sh starts servers
# of its own sizes); needs nothing else of the library.
#
#   xserver_start [--bare] WxH   starts the server (and the window manager), waits until
#                                both answer, exports DISPLAY; on failure says why on
#                                standard error and returns 1
#   xserver_stop                 ends what xserver_start started
#   wm_running                   a window manager runs on DISPLAY

# A window manager announces itself by a window of its own that the root window names and
# that names itself; a property left by a window manager that died names a lost window.
wm_running() {
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $id"
}

# Openbox sets the work area once it has read its settings and placed its own windows.
_work_area_set() {
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='
}

_xserver_answers() {
    xprop -root >/dev/null 2>&1
}

# _xserver_wait SECONDS COMMAND...: runs COMMAND until it succeeds, while the server runs.
_xserver_wait() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        kill -0 "${_xserver_pids%% *}" 2>/dev/null || return 1
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

_xserver_failed() {
    echo "FAIL: $1; Xvfb and openbox said: $(cat "$_xserver_logs"/*.log 2>/dev/null)" >&2
    xserver_stop
    return 1
}

xserver_start() {
    local bare=false tool
    if [ "$1" = --bare ]; then
        bare=true
        shift
    fi
    for tool in Xvfb openbox xprop; do
        command -v "$tool" >/dev/null ||
            { echo "FAIL: $tool is not installed (scripts/setup.sh lists the packages)" >&2; return 1; }
    done
    # Starting them takes a while on a busy machine.
    local seconds=30 options=()
    # With no window manager each program is the last client when it ends, and a server
    # that reset then would refuse the next one for a moment.
    if $bare; then options=(-noreset); fi
    _xserver_logs=$(mktemp -d "${TMPDIR:-/tmp}/naborium-xserver.XXXXXX")
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp "${options[@]}" \
        3>"$_xserver_logs/display" 2>"$_xserver_logs/xvfb.log" &
    _xserver_pids=$!
    _xserver_wait "$seconds" test -s "$_xserver_logs/display" || _xserver_failed "Xvfb did not start" || return 1
    export DISPLAY=":$(cat "$_xserver_logs/display")"
    _xserver_wait "$seconds" _xserver_answers || _xserver_failed "Xvfb on $DISPLAY does not answer" || return 1
    if $bare; then return 0; fi
    openbox >"$_xserver_logs/openbox.log" 2>&1 &
    _xserver_pids="$_xserver_pids $!"
    _xserver_wait "$seconds" wm_running || _xserver_failed "openbox did not start on $DISPLAY" || return 1
    _xserver_wait "$seconds" _work_area_set || _xserver_failed "openbox on $DISPLAY sets no work area" || return 1
}

# The window manager first, so that it does not complain of a server gone.
xserver_stop() {
    local pid pids=""
    for pid in ${_xserver_pids:-}; do pids="$pid $pids"; done
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    _xserver_pids=""
    [ -z "${_xserver_logs:-}" ] || rm -rf "$_xserver_logs"
    _xserver_logs=""
}
