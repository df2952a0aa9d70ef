# The standard context menus of the real program: a right click into Edit1, and into the
# About window's memo, opens a menu whose items, read off the screen, are Russian; Esc
# closes it and the text is as it was.
# Usage: bash context_menu.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
x11_init "$1"
set_layout us

app_start
app_wait_window 'Набориум'
main_win=$app_win
form_origin

note "Edit1's menu"
expect_field_menu Edit1 'No pains, no gains'

note "the memo's menu"
xdotool mousemove --window "$main_win" 30 $((form_y / 2)) click 1 ||
    fail "xdotool could not click the menu bar"
app_wait_window 'О программе'
# memo_text: the memo, which has the focus, selected from its end to its start; sets
# x11_read to its whole text.
memo_text() {
    _take_selection primary
    key ctrl+End ctrl+shift+Home
    poll "$x11_timeout" _marker_gone || fail "the memo's text could not be read"
    _drop_marker
}
memo_text
before=$x11_read
# Inside the memo (18, 144, 318 × 144 in the About window's layout).
context_menu_at 120 200
expect_russian_menu Memo1
key Escape
wait_for "$x11_timeout" "Esc to close the menu" _popup_closed
memo_text
[ "$x11_read" = "$before" ] || fail "the memo holds '$x11_read', before the menu '$before'"
note "passed"
