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
# text is selected (End, Shift+Home) and copied (Ctrl+C, in the Latin layout, whose keymap
# has the C), and Wine offers the Windows clipboard to X as CLIPBOARD. A marker of ours
# takes CLIPBOARD first, so a read that still sees it knows nothing was copied yet.
focused_text() {
    _drop_primary
    x11_marker="naborium test marker $RANDOM$RANDOM"
    printf %s "$x11_marker" | xclip -i -selection clipboard -quiet >/dev/null 2>&1 &
    x11_marker_pid=$!
    poll "$x11_timeout" _clipboard_is "$x11_marker" || fail "could not take the CLIPBOARD selection"
    key End shift+Home
    set_layout us
    key ctrl+c
    poll "$x11_timeout" _clipboard_changed ||
        fail "End, Shift+Home, Ctrl+C copied nothing: the field is empty or no field has the focus"
    _drop_primary
}

_clipboard_is() {
    x11_read=$(xclip -o -selection clipboard 2>/dev/null)
    [ "$x11_read" = "$1" ]
}

_clipboard_changed() {
    ! _clipboard_is "$x11_marker"
}
