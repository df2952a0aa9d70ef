# The real program's controls pressed through AT-SPI's DoAction, as switch access, voice
# control and Orca press them (atspi_actions.py): the call on «О программе» replies within
# 1 second, and the About window is then open, a dialog with its memo focused, held modal by
# the window manager, and a click on «Проверить» behind it does nothing; once it is closed,
# DoAction on «Проверить» replies as soon and the result line shows the grade.
# The program, the accessibility bus and the client share a private D-Bus session that
# lives as long as this script. The session says that a screen reader runs, as a desktop
# does when one is switched on.
# Usage: bash actions.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"

python=$(atspi_python)

screen_reader_on

app_start
app_wait_window 'Набориум'
main_win=$app_win
note "the layout's origin and background: $(form_origin)"

coproc client {
    "$python" "$(dirname "$0")/atspi_actions.py" "$app_pid" 2>&1
}
# Bash forgets client_PID once the client has ended.
client_pid=$client_PID

client_says "${client[0]}" "ready modal"
app_wait_window 'О программе'
about_win=$app_win
[[ $(xprop -id "$about_win" _NET_WM_STATE) == *_NET_WM_STATE_MODAL* ]] ||
    fail "the window manager is not told the About window is modal"
note "a click on Проверить behind the About window"
app_win=$main_win
click_center Button1
close_window "$about_win" "the About window"
wait_for "$lib_timeout" "the About window to close" about_gone
only_main_window
echo closed >&"${client[1]}"
client_says "${client[0]}" "done"
wait "$client_pid" || fail "the AT-SPI client failed"
app_close "$main_win"
note "passed"
