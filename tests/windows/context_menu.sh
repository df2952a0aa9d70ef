# The standard context menus of the Windows program under Wine: a right click into Edit1,
# and into the About window's memo, opens a menu whose items, read off the screen, are
# Russian; Esc closes it and the text is as it was.
# Usage: bash context_menu.sh naborium.exe
source "$(dirname "$0")/wine.sh"
wine_init "$1"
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
# The memo has the focus; its first line is what focused_text reads.
key ctrl+Home
focused_text
before=$x11_read
[[ $before == 'Программа предназначена для '* ]] || fail "the memo holds '$before'"
# Inside the memo (18, 144, 318 × 144 in the About window's layout), below Wine's caption.
client_geometry
context_menu_at 120 $((client_h - 300 + 200))
expect_russian_menu Memo1
key Escape
wait_for "$x11_timeout" "Esc to close the menu" _popup_closed
key ctrl+Home
focused_text
[ "$x11_read" = "$before" ] || fail "the memo's first line is '$x11_read', before the menu '$before'"
note "passed"
