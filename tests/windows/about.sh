# The About window of the Windows program under Wine: "О программе" in the menu bar shows
# it, modal, with the memo holding the keyboard focus; a click on the exercise window does
# nothing while it is open; closing it leaves the exercise window alone and the program
# running, and the click then shows a grade.
# Usage: bash about.sh naborium.exe
source "$(dirname "$0")/wine.sh"
wine_init "$1"
set_layout us

app_start
app_wait_window 'Набориум'
main_win=$app_win
form_origin
shot "$x11_work/start.ppm"
label13_start=$(control_hash "$x11_work/start.ppm" Label13)

note "opens from the menu bar, modal"
xdotool mousemove --window "$main_win" 30 $((form_y / 2)) click 1 || fail "xdotool could not click the menu bar"
app_wait_window 'О программе'
about_win=$app_win
client_geometry
# Wine leaves the frame of a window that cannot be resized to no window manager: it draws
# it itself, in the X window, around the 352 × 300 inside. Where Windows 10 and 11 have
# the borders left, right and below invisible, Wine draws them: Qt put the visible corner
# at 440,174 as Windows draws it, and Wine's left border lies left of that.
if [ "${client_w}x$client_h" != "352x300" ]; then
    border=$(((client_w - 352) / 2))
    caption=$((client_h - 300 - border))
    note "Wine's own frame: ${client_w}x$client_h at $client_x,$client_y, borders $border, caption $caption"
    [ "$border" -gt 0 ] && [ "$caption" -gt "$border" ] ||
        fail "the About window is ${client_w}x$client_h, not a frame around 352x300"
    [ "$client_x,$client_y" = "$((440 - border)),174" ] ||
        fail "the About window's frame is at $client_x,$client_y, expected $((440 - border)),174"
fi
# Wine tells the window manager nothing of modality: that the exercise window takes no
# input is seen below.
xdotool type --delay "$x11_key_delay" abc || fail "xdotool type failed"
key ctrl+Home
focused_text
[[ $x11_read == 'abcПрограмма предназначена для '* ]] || fail "the memo holds '$x11_read'"

note "the exercise window takes no click"
app_win=$main_win
click_center Button1
sleep 1

note "closing leaves the exercise window"
wmctrl -i -c "$about_win" || fail "wmctrl could not ask the window manager to close the About window"
_about_gone() {
    ! xdotool search --all --onlyvisible --pid "$app_pid" --name '^О программе$' >/dev/null 2>&1
}
wait_for "$x11_timeout" "the About window to close" _about_gone
app_running || fail "closing the About window ended the program"
# Wine may take a moment to show the exercise window again as the only one.
_only_main_window() {
    windows=$(app_windows)
    [ "$windows" = "$main_win" ]
}
poll "$x11_timeout" _only_main_window ||
    fail "expected only the exercise window ($main_win), the program shows: ${windows//$'\n'/ }"
shot "$x11_work/closed.ppm"
[ "$(control_hash "$x11_work/closed.ppm" Label13)" = "$label13_start" ] ||
    fail "the click on Проверить reached the exercise window while the About window was open"
click_center Button1
_label13_changed() {
    shot "$x11_work/checked.ppm"
    [ "$(control_hash "$x11_work/checked.ppm" Label13)" != "$label13_start" ]
}
wait_for "$x11_timeout" "the click to show a grade once the About window is closed" _label13_changed

wmctrl -i -c "$main_win" || fail "wmctrl could not ask the window manager to close the exercise window"
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
note "passed"
