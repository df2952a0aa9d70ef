# The X server the tests of the real binary and the benchmark run on: Xvfb, with the openbox
# window manager unless asked for a bare server, started and checked in one place. Sourced
# by scripts/test, bench/run, bench/paste, bench/first-start and tests/x11/lib.sh
# (placement.sh starts servers of its own sizes); needs nothing else of the library.
#
#   xserver_start [--bare] WxH   starts the server (and the window manager), waits until
#                                both answer, exports DISPLAY; a start that fails is tried
#                                again on a display chosen anew, and the last failure says
#                                why on standard error and returns 1
#   xserver_stop                 ends what xserver_start started, and returns once it is gone
#   wm_running                   a window manager runs on DISPLAY
#
# Why a start can fail on a busy machine, and what each part of it is for:
# - Xvfb runs with -noreset. Without it, a server whose last client leaves resets, and
#   refuses a client for a moment: the check that it answers is a client, and openbox,
#   connecting in that moment, could not open the display and ended.
# - Xvfb picks the first free display itself (-displayfd), from the sockets of the servers
#   that run. One that is still shutting down may free its display while it goes, and
#   remove the socket file of the server that took the display over: a start that finds its
#   socket file gone is tried again, on the next free display.
# - Every process of the start is watched while it is waited for, so that one that ended
#   fails the attempt at once instead of at the end of the wait.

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

_xserver_socket() {
    [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ]
}

# _xserver_wait SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, while every process
# of this start runs; otherwise sets _xserver_problem (WHAT, or which process ended).
_xserver_wait() {
    local limit=$1 what=$2 pid deadline
    deadline=$((SECONDS + limit))
    shift 2
    until "$@"; do
        for pid in $_xserver_pids; do
            if ! kill -0 "$pid" 2>/dev/null; then
                _xserver_problem="$what: $(_xserver_name "$pid") ended"
                return 1
            fi
        done
        if [ "$SECONDS" -ge "$deadline" ]; then
            _xserver_problem="$what (waited ${limit}s)"
            return 1
        fi
        sleep 0.1
    done
}

_xserver_name() {
    if [ "$1" = "${_xserver_pids%% *}" ]; then echo Xvfb; else echo openbox; fi
}

# _xserver_try BARE WxH: one attempt; on failure sets _xserver_problem and leaves the
# processes for xserver_stop.
_xserver_try() {
    local bare=$1 size=$2
    _xserver_logs=$(mktemp -d "${TMPDIR:-/tmp}/naborium-xserver.XXXXXX")
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
        3>"$_xserver_logs/display" 2>"$_xserver_logs/xvfb.log" &
    _xserver_pids=$!
    _xserver_wait "$seconds" "Xvfb did not start" test -s "$_xserver_logs/display" || return 1
    export DISPLAY=":$(cat "$_xserver_logs/display")"
    _xserver_wait "$seconds" "Xvfb on $DISPLAY does not answer" _xserver_answers || return 1
    if ! $bare; then
        openbox >"$_xserver_logs/openbox.log" 2>&1 &
        _xserver_pids="$_xserver_pids $!"
        _xserver_wait "$seconds" "openbox did not start on $DISPLAY" wm_running || return 1
        _xserver_wait "$seconds" "openbox on $DISPLAY sets no work area" _work_area_set || return 1
    fi
    _xserver_socket || {
        _xserver_problem="the socket of $DISPLAY is gone (removed by a server that had the display before, as it shut down)"
        return 1
    }
}

xserver_start() {
    local bare=false tool attempt attempts=3
    if [ "$1" = --bare ]; then
        bare=true
        shift
    fi
    for tool in Xvfb openbox xprop; do
        command -v "$tool" >/dev/null ||
            { echo "FAIL: $tool is not installed (scripts/setup.sh lists the packages)" >&2; return 1; }
    done
    # A server this shell started before is gone first.
    xserver_stop
    # Starting them takes a while on a busy machine.
    local seconds=30 said
    for ((attempt = 1; attempt <= attempts; attempt++)); do
        _xserver_problem=""
        _xserver_try "$bare" "$1" && return 0
        said=$(cat "$_xserver_logs"/*.log 2>/dev/null || true)
        xserver_stop
        if [ "$attempt" -lt "$attempts" ]; then
            echo "-- X server, attempt $attempt of $attempts: $_xserver_problem; starting another" >&2
        else
            echo "FAIL: $_xserver_problem, in $attempts attempts; Xvfb and openbox said: $said" >&2
        fi
    done
    return 1
}

# The window manager first, so that it does not complain of a server gone. Each process is
# waited for until it has ended (a server still shutting down holds its display), and killed
# outright if it has not after ten seconds. DISPLAY named the server: it is unset, so that
# nothing after this talks to a server that takes the display over.
xserver_stop() {
    local pid pids="" deadline
    for pid in ${_xserver_pids:-}; do pids="$pid $pids"; done
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        deadline=$((SECONDS + 10))
        while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
        if kill -0 "$pid" 2>/dev/null; then
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    [ -z "$pids" ] || unset DISPLAY
    _xserver_pids=""
    [ -z "${_xserver_logs:-}" ] || rm -rf "$_xserver_logs"
    _xserver_logs=""
}
