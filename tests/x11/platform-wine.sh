# The platform wine: the Windows program under Wine, on the X server and window manager the
# tests of the real binary share. app_init sources this file for a program ending in .exe;
# platform-x11.sh beside it says what each hook does.
#
# The tests share one Wine prefix, made by tests/windows/prefix.sh (the wine_prefix test) in
# the build tree; WINEPREFIX names it. The helpers of the library work on Wine's windows too:
# Wine sets _NET_WM_PID to the process that runs the program, which is the one started here.

# Wine's 64-bit loader itself: Debian's wine script would start it too, but complain on
# every run that the 32-bit one is missing, which a 64-bit program does not need.
wine_loader=/usr/lib/wine/wine64
[ -x "$wine_loader" ] || wine_loader=$(command -v wine64 || command -v wine || true)

# The program may not be there yet (an installed one, installed by the test).
wine_problem() {
    if [ -z "$wine_loader" ]; then
        echo "Wine is not installed (scripts/setup.sh lists the packages)"
    elif [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "no Wine prefix at '${WINEPREFIX:-}' (the wine_prefix test makes it)"
    fi
}

wine_environment() {
    export WINELOADER=$wine_loader
    export WINEDEBUG=${WINEDEBUG:--all}
    # No Mono and no Gecko: the program needs neither, and their installers would ask.
    export WINEDLLOVERRIDES="mscoree,mshtml="
}

wine_exec() {
    exec "$wine_loader" "$@"
}

# For instance msiexec, reg, or a console program of the tests.
wine_run() {
    "$wine_loader" "$@"
}

# Each test starts Wine afresh (wineserver, its services, the desktop), which on a busy
# machine takes longer than a window of the native program.
wine_start_seconds() {
    echo 60
}

# A read-back costs a copy through Wine's clipboard: the text is read once it is all typed,
# and typed again should Wine have read a key in the wrong layout (see wine_switch_layout),
# twice at the most.
wine_typing() {
    echo field 3
}

# Qt on Windows has no PRIMARY selection, so the selection is copied (Ctrl+Insert, Windows'
# other copy key, the same in every keyboard layout), and Wine offers the Windows clipboard
# to X as CLIPBOARD. Wine's copy sometimes never comes: the whole read is tried three times.
wine_selection() {
    echo clipboard
}

wine_copy_key() {
    echo ctrl+Insert 3
}

# Wine turns a key into a character when it handles the key, with the keymap it knows then,
# and reads a new keymap only when the X server announces it. So the keys sent are given
# time to be handled before the switch (the last full stop of a Russian run once arrived as
# the Latin layout's slash), and the switch time to arrive before the next keys.
wine_switch_layout() {
    sleep 1
    setxkbmap -layout "$1" || return 1
    sleep 0.3
}

# Ends what Wine still runs for the prefix, so that the next test starts afresh.
wine_cleanup() {
    timeout 20 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
}
