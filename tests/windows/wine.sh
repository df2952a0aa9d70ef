# Helpers for the tests of the Windows program under Wine, on the X server and window
# manager the tests of the real binary share. Source it, then call wine_init "$exe".
#
# The tests share one Wine prefix, made by prefix.sh (the wine_prefix test) in the build
# tree; WINEPREFIX names it. The helpers of x11/lib.sh work on Wine's windows too: Wine sets
# _NET_WM_PID to the process that runs the program, which is the one started here.
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"

# Wine's 64-bit loader itself: Debian's wine script would start it too, but complain on
# every run that the 32-bit one is missing, which a 64-bit program does not need.
wine_loader=/usr/lib/wine/wine64
[ -x "$wine_loader" ] || wine_loader=$(command -v wine64 || command -v wine || true)
export WINELOADER=$wine_loader
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono and no Gecko: the program needs neither, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="

# wine_init [EXE]: as x11_init, and the program is started through Wine. EXE may be left
# out, or come into being later (an installed program): app_binary can be set then.
wine_init() {
    [ -n "$wine_loader" ] || fail "Wine is not installed (scripts/setup.sh lists the packages)"
    [ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/system.reg" ] ||
        fail "no Wine prefix at '${WINEPREFIX:-}' (the wine_prefix test makes it)"
    x11_init "$wine_loader"
    # Each test starts Wine afresh (wineserver, its services, the desktop), which on a busy
    # machine takes longer than a window of the native program.
    x11_start_timeout=60
    app_binary=${1:-}
    app_launcher=("$wine_loader")
}

# Ends what Wine still runs for the prefix, so that the next test starts afresh.
x11_more_cleanup() {
    timeout 20 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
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

# focused_text, for Windows programs: Qt on Windows has no PRIMARY selection, so the whole
# text is selected (End, Shift+Home) and copied (Ctrl+Insert, Windows' other copy key, the
# same in every keyboard layout), and Wine offers the Windows clipboard to X as CLIPBOARD.
# A marker of ours takes CLIPBOARD first, so a read that still sees it knows nothing was
# copied yet. Should nothing come, the whole read is done again: a new marker, the
# selection and the copy.
focused_text() {
    local attempt
    for attempt in 1 2 3; do
        _take_selection clipboard
        key End shift+Home ctrl+Insert
        poll "${wine_copy_wait:-3}" _marker_gone && break
        [ "$attempt" -lt 3 ] ||
            fail "End, Shift+Home, Ctrl+Insert copied nothing: the field is empty or no field has the focus"
        note "Ctrl+Insert copied nothing yet; again"
    done
    _drop_marker
}

# set_layout, for Windows programs: Wine turns a key into a character when it handles the
# key, with the keymap it knows then, and reads a new keymap only when the X server
# announces it. So the keys sent are given time to be handled before the switch (the last
# full stop of a Russian run once arrived as the Latin layout's slash), and the switch
# time to arrive before the next keys.
eval "$(declare -f set_layout | sed '1s/set_layout/_x11_set_layout/')"
set_layout() {
    [ "$x11_layout" = "$1" ] && return 0
    sleep 1
    _x11_set_layout "$1"
    sleep 0.3
}

# type_into, for Windows programs: as in x11/lib.sh, the field's whole text replaced by
# TEXT, one layout at a time, and then read back. Should Wine still have read a key in the
# wrong layout (see set_layout), a field that does not hold TEXT is typed again, twice at
# the most, and the test says so.
type_into() {
    local attempt
    for attempt in 1 2 3; do
        click_control "$1"
        key End shift+Home
        _type_in_layouts "$2"
        focused_text
        key End
        [ "$x11_read" = "$2" ] && return 0
        note "$1 holds '$x11_read' after typing; typing it again"
    done
    fail "$1 holds '$x11_read', expected '$2'"
}

# _type_in_layouts TEXT: types TEXT, switching layouts as its characters need.
_type_in_layouts() {
    local text=$1 i ch need run="" run_layout=$x11_layout
    for ((i = 0; i <= ${#text}; i++)); do
        ch=${text:i:1}
        need=""
        [ -n "$ch" ] && need=$(_layout_of "$ch")
        if [ -z "$ch" ] || { [ -n "$need" ] && [ "$need" != "${run_layout:-$need}" ]; }; then
            if [ -n "$run" ]; then
                set_layout "${run_layout:-us}"
                local j
                for ((j = 0; j < ${#run}; j += x11_chunk)); do
                    xdotool type --delay "$x11_key_delay" -- "${run:j:x11_chunk}" || fail "xdotool type failed"
                done
            fi
            run=""
        fi
        [ -n "$need" ] && run_layout=$need
        run=$run$ch
    done
}
