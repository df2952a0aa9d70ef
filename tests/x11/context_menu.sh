# The standard context menus of the real program: a right click into Edit1, and into the
# About window's memo, opens a menu whose items, read off the screen, are Russian; Esc
# closes it and the text is as it was.
# Usage: bash context_menu.sh path/to/naborium[.exe]
source "$(dirname "$0")/lib.sh"
app_init "$1"
set_layout us

app_start
app_wait_window 'Набориум'
main_win=$app_win
form_origin

note "Edit1's menu"
expect_field_menu Edit1 'No pains, no gains'

note "the memo's menu"
open_about
# memo_text: the memo, which has the focus, selected from its end to its start; sets
# x11_read to its whole text.
memo_text() {
    read_selected "$x11_timeout" ctrl+End ctrl+shift+Home
}
memo_text
before=$x11_read
[[ $before == 'Программа предназначена для '* ]] || fail "the memo holds '$before'"
# Inside the memo, below the caption that Wine draws itself in the X window (none here).
client_geometry
window_design "$x11_about_layout_file"
control_rect Memo1 "$x11_about_layout_file"
context_menu_at $((ctl_x + ctl_w / 3)) $((client_h - ${design_size#*x} + ctl_y + ctl_h / 2))
expect_russian_menu Memo1
key Escape
wait_for "$x11_timeout" "Esc to close the menu" _popup_closed
memo_text
[ "$x11_read" = "$before" ] || fail "the memo holds '$x11_read', before the menu '$before'"
note "passed"
