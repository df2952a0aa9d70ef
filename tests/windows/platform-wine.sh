# The hooks of the platform wine: the Windows program under Wine, on the X server and window
# manager the tests of the real binary share (see tests/x11/platform-x11.sh for the hooks).
# wine_init "$exe" makes it the platform; app_init does so for a program ending in .exe.
#
# The tests share one Wine prefix, made by prefix.sh (the wine_prefix test) in the build
# tree; WINEPREFIX names it. The helpers of tests/x11 work on Wine's windows too: Wine sets
# _NET_WM_PID to the process that runs the program, which is the one started here.

# Wine's 64-bit loader itself: Debian's wine script would start it too, but complain on
# every run that the 32-bit one is missing, which a 64-bit program does not need.
wine_loader=/usr/lib/wine/wine64
[ -x "$wine_loader" ] || wine_loader=$(command -v wine64 || command -v wine || true)

# wine_environment: what every Wine started from here is told.
wine_environment() {
    export WINELOADER=$wine_loader
    export WINEDEBUG=${WINEDEBUG:--all}
    # No Mono and no Gecko: the program needs neither, and their installers would ask.
    export WINEDLLOVERRIDES="mscoree,mshtml="
}

# wine_init [EXE]: as x11_init, and the program is started through Wine. EXE may be left
# out, or come into being later (an installed program): app_binary can be set then.
wine_init() {
    [ -n "$wine_loader" ] || fail "Wine is not installed (scripts/setup.sh lists the packages)"
    [ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/system.reg" ] ||
        fail "no Wine prefix at '${WINEPREFIX:-}' (the wine_prefix test makes it)"
    wine_environment
    x11_init "$wine_loader"
    x11_platform=wine
    wine_platform_init
    app_binary=${1:-}
}

wine_platform_init() {
    app_launcher=("$wine_loader")
    # Each test starts Wine afresh (wineserver, its services, the desktop), which on a busy
    # machine takes longer than a window of the native program.
    x11_start_timeout=60
    # A read-back costs a copy through Wine's clipboard: the text is read once it is all
    # typed, and typed again should Wine have read a key in the wrong layout (see
    # wine_switch_layout), twice at the most.
    x11_check_runs=0
    x11_type_attempts=3
}

# Ends what Wine still runs for the prefix, so that the next test starts afresh.
wine_platform_cleanup() {
    timeout 20 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
}

# Qt on Windows has no PRIMARY selection, so the selection is copied (Ctrl+Insert, Windows'
# other copy key, the same in every keyboard layout), and Wine offers the Windows clipboard
# to X as CLIPBOARD. A marker of ours takes CLIPBOARD first, so a read that still sees it
# knows nothing was copied yet. Should nothing come within SECONDS, the whole read is done
# again: a new marker, the selection and the copy.
wine_read_selected() {
    local seconds=$1 attempt
    shift
    for attempt in 1 2 3; do
        _take_selection clipboard
        key "$@" ctrl+Insert
        poll "$seconds" _marker_gone && break
        [ "$attempt" -lt 3 ] ||
            fail "$*, Ctrl+Insert copied nothing: the field is empty or no field has the focus"
        note "Ctrl+Insert copied nothing yet; again"
    done
    _drop_marker
}

# Wine turns a key into a character when it handles the key, with the keymap it knows then,
# and reads a new keymap only when the X server announces it. So the keys sent are given
# time to be handled before the switch (the last full stop of a Russian run once arrived as
# the Latin layout's slash), and the switch time to arrive before the next keys.
wine_switch_layout() {
    sleep 1
    x11_switch_layout "$1"
    sleep 0.3
}

# wine_run PROGRAM ARGS...: runs a Windows program to its end, e.g. msiexec.
wine_run() {
    "$wine_loader" "$@"
}

# unix_path 'C:\...': where a Windows path of the prefix lies on this machine.
unix_path() {
    local path=${1#[Cc]:}
    printf '%s/drive_c%s\n' "$WINEPREFIX" "${path//\\//}"
}
