# The About window of the real program under a window manager: a click on "О программе"
# in the menu bar shows it at its place with its size, modal, with only the JPEG plugin
# loaded for its picture, the memo holding the keyboard focus; Esc leaves it open; closing
# it through the window manager leaves the exercise window alone on the screen and the
# program running; it reopens where it was dragged to, with what was typed into it; closing
# the exercise window still ends the program.
# Usage: bash about.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
x11_init "$1"
set_layout us

app_start
app_wait_window 'Набориум'
main_win=$app_win
form_origin
shot "$x11_work/start.ppm"
label13_start=$(control_hash "$x11_work/start.ppm" Label13)

# open_about: clicks the menu bar's only item (at its left end, above the layout) and waits
# for the About window; sets about_win and leaves app_win on it.
open_about() {
    app_win=$main_win
    xdotool mousemove --window "$main_win" 30 $((form_y / 2)) click 1 ||
        fail "xdotool could not click the menu bar"
    app_wait_window 'О программе'
    about_win=$app_win
}

# close_about: the window manager's close command, then waits until the window is gone.
close_about() {
    wmctrl -i -c "$about_win" || fail "wmctrl could not ask the window manager to close the About window"
    wait_for "$x11_timeout" "the About window to close" _about_gone
    app_win=$main_win
}

_about_gone() {
    ! xdotool search --all --onlyvisible --pid "$app_pid" --name '^О программе$' >/dev/null 2>&1
}

_outer_at() {
    client_geometry
    frame_extents
    outer_x=$((client_x - frame_left))
    outer_y=$((client_y - frame_top))
    [ "$outer_x,$outer_y" = "$1" ]
}

# expect_about_at X,Y: the About window's outer corner there, the inside of its frame 352 × 300.
expect_about_at() {
    poll 3 _outer_at "$1" ||
        fail "the About window's outer corner is at $outer_x,$outer_y (client $client_x,$client_y, frame extents $frame_left,$frame_right,$frame_top,$frame_bottom), expected $1"
    [ "${client_w}x$client_h" = "352x300" ] || fail "the inside of the About window's frame is ${client_w}x$client_h, expected 352x300"
}

# only_main_window: the exercise window is the program's one window on the screen and with
# the window manager, and the program runs.
only_main_window() {
    app_running || fail "the program ended"
    windows=$(app_windows)
    [ "$windows" = "$main_win" ] || fail "expected only the exercise window ($main_win), the program shows: ${windows//$'\n'/ }"
    managed=$(managed_windows)
    [ "$managed" = "$main_win" ] || fail "the window manager holds these windows of the program: ${managed//$'\n'/ }"
}

first_memo_line='Программа предназначена для '

note "opens at its place, modal, as a tool window, with the JPEG plugin for its picture alone"
open_about
if [ -z "${NABORIUM_STATIC_QT:-}" ]; then
    plugins=$(image_plugins)
    [ "$plugins" = libqjpeg.so ] || fail "image-format plugins mapped with the About window: ${plugins//$'\n'/ }"
fi
expect_about_at 440,174
type=$(xprop -id "$about_win" _NET_WM_WINDOW_TYPE)
[[ $type == *"= _NET_WM_WINDOW_TYPE_UTILITY"* ]] || fail "not a tool window: $type"
[[ $(xprop -id "$about_win" _NET_WM_STATE) == *_NET_WM_STATE_MODAL* ]] ||
    fail "the window manager is not told the window is modal"
actions=$(xprop -id "$about_win" _NET_WM_ALLOWED_ACTIONS)
[[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "the About window cannot be closed: $actions"
[[ $actions != *_NET_WM_ACTION_RESIZE* && $actions != *_NET_WM_ACTION_MAXIMIZE* ]] ||
    fail "the About window can be resized: $actions"

note "the memo has the focus, Esc leaves the window open"
xdotool type --delay "$x11_key_delay" abc || fail "xdotool type failed"
key Escape
expect_focused_text "abc$first_memo_line"
_about_gone && fail "Esc closed the About window"

note "the exercise window takes no click"
app_win=$main_win
click_center Button1
app_win=$about_win
# Whatever the program does with the click, it has done before it handles these keys.
expect_focused_text "abc$first_memo_line"

note "closing leaves the exercise window alone, unchanged"
close_about
only_main_window
shot "$x11_work/closed.ppm"
[ "$(control_hash "$x11_work/closed.ppm" Label13)" = "$label13_start" ] ||
    fail "the click on Проверить reached the exercise window while the About window was open"
click_center Button1
_label13_changed() {
    shot "$x11_work/checked.ppm"
    [ "$(control_hash "$x11_work/checked.ppm" Label13)" != "$label13_start" ]
}
wait_for "$x11_timeout" "the same click to show a grade once the About window is closed" _label13_changed

note "reopens where it was dragged to, with the typed text"
open_about
expect_about_at 440,174
xdotool mousemove $((outer_x + 100)) $((outer_y + frame_top / 2)) mousedown 1 \
    sleep 0.2 mousemove $((outer_x + 130)) $((outer_y + frame_top / 2 + 20)) \
    sleep 0.2 mousemove $((outer_x + 160)) $((outer_y + frame_top / 2 + 40)) \
    sleep 0.2 mouseup 1 || fail "xdotool could not drag the title bar"
expect_about_at 500,214
close_about
only_main_window
open_about
expect_about_at 500,214
key ctrl+Home
expect_focused_text "abc$first_memo_line"
close_about
only_main_window

note "closing the exercise window ends the program"
wmctrl -i -c "$main_win" || fail "wmctrl could not ask the window manager to close the exercise window"
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
note "passed"
