# The standard context menus of the real program: a right click into Edit1, and into the
# About window's memo, opens a menu whose items, read off the screen, are Russian; Esc
# closes it and the text is as it was.
# Usage: bash context_menu.sh path/to/naborium[.exe]
source "$(dirname "$0")/lib.sh"
app_init "$1"
set_layout us

app_start
app_wait_window 'Набориум'
note "the layout's origin and background: $(form_origin)"

note "Edit1's menu"
expect_field_menu Edit1 'No pains, no gains'

note "the memo's menu"
open_about
# memo_text: the memo, which has the focus, selected from its end to its start; prints its
# whole text.
memo_text() {
    read_selected "$lib_timeout" ctrl+End ctrl+shift+Home
}
before=$(memo_text)
[[ $before == 'Программа предназначена для '* ]] || fail "the memo holds '$before'"
# Inside the memo, inside the frame that Wine draws itself in the X window (none here).
control_shot_rect Memo1 "$lib_about_layout"
context_menu_at $((ctl_x + ctl_w / 3)) $((ctl_y + ctl_h / 2))
expect_russian_menu Memo1
key Escape
wait_for "$lib_timeout" "Esc to close the menu" _popup_closed
after=$(memo_text)
[ "$after" = "$before" ] || fail "the memo holds '$after', before the menu '$before'"
note "passed"
