# The About window of the real program under a window manager: a click on "О программе"
# in the menu bar shows it at its place with its size, modal, the memo holding the keyboard
# focus; a click on the exercise window does nothing while it is open; closing it through
# the window manager leaves the exercise window alone on the screen and the program
# running, and the same click then shows a grade; closing the exercise window still ends
# the program; Esc leaves it open. The program of this machine also: the window a tool
# window that cannot be resized, with only the JPEG plugin loaded for its picture; it
# reopens where it was dragged to, with what was typed into it.
# Usage: bash about.sh path/to/naborium[.exe]
source "$(dirname "$0")/lib.sh"
app_init "$1"
set_layout us
read -r about_corner about_size <<<"$(window_design "$lib_about_layout")"

app_start
app_wait_window 'Набориум'
main_win=$app_win
note "the layout's origin and background: $(form_origin)"
shot "$lib_work/start.ppm"
label13_start=$(control_hash "$lib_work/start.ppm" Label13)

first_memo_line='Программа предназначена для '

note "opens at its place, modal"
open_about
about_win=$app_win
# Wine tells the window manager nothing of the window's kind, modality and actions, and
# frames it itself; the Windows program has its image plugins linked in, none to map.
if on_windows; then
    client_geometry
    # Wine leaves the frame of a window that cannot be resized to no window manager: it
    # draws it itself, in the X window, around the designed inside. Where Windows 10 and 11
    # have the borders left, right and below invisible, Wine draws them: Qt put the visible
    # corner where Windows draws it, and Wine's left border lies left of that.
    if [ "${client_w}x$client_h" != "$about_size" ]; then
        read -r border caption <<<"$(about_origin)"
        note "Wine's own frame: ${client_w}x$client_h at $client_x,$client_y, borders $border, caption $caption"
        [ "$border" -gt 0 ] && [ "$caption" -gt "$border" ] ||
            fail "the About window is ${client_w}x$client_h, not a frame around $about_size"
        [ "$client_x,$client_y" = "$((${about_corner%,*} - border)),${about_corner#*,}" ] ||
            fail "the About window's frame is at $client_x,$client_y, expected $((${about_corner%,*} - border)),${about_corner#*,}"
    fi
else
    note "as a tool window, with the JPEG plugin for its picture alone"
    if [ -z "${NABORIUM_STATIC_QT:-}" ]; then
        plugins=$(image_plugins)
        [ "$plugins" = libqjpeg.so ] || fail "image-format plugins mapped with the About window: ${plugins//$'\n'/ }"
    fi
    expect_frame_at "the About window" "$about_corner" "$about_size"
    type=$(xprop -id "$about_win" _NET_WM_WINDOW_TYPE)
    [[ $type == *"= _NET_WM_WINDOW_TYPE_UTILITY"* ]] || fail "not a tool window: $type"
    [[ $(xprop -id "$about_win" _NET_WM_STATE) == *_NET_WM_STATE_MODAL* ]] ||
        fail "the window manager is not told the window is modal"
    actions=$(xprop -id "$about_win" _NET_WM_ALLOWED_ACTIONS)
    [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "the About window cannot be closed: $actions"
    [[ $actions != *_NET_WM_ACTION_RESIZE* && $actions != *_NET_WM_ACTION_MAXIMIZE* ]] ||
        fail "the About window can be resized: $actions"
fi

note "the memo has the focus; Esc leaves the window open"
xdotool type --delay "$lib_key_delay" abc || fail "xdotool type failed"
key Escape
expect_focused_text "abc$first_memo_line"
about_gone && fail "Esc closed the About window"

note "the exercise window takes no click"
app_win=$main_win
click_center Button1
app_win=$about_win
# Whatever the program does with the click, it has done before it handles these keys.
expect_focused_text "abc$first_memo_line"

note "closing leaves the exercise window alone, unchanged"
close_about
only_main_window
shot "$lib_work/closed.ppm"
[ "$(control_hash "$lib_work/closed.ppm" Label13)" = "$label13_start" ] ||
    fail "the click on Проверить reached the exercise window while the About window was open"
click_center Button1
_label13_changed() {
    shot "$lib_work/checked.ppm"
    [ "$(control_hash "$lib_work/checked.ppm" Label13)" != "$label13_start" ]
}
wait_for "$lib_timeout" "the same click to show a grade once the About window is closed" _label13_changed

# Wine draws this window's frame itself, in the X window: there is no window manager's title
# bar to drag, and no frame of its to be found where it was dragged.
if ! on_windows; then
    note "reopens where it was dragged to, with the typed text"
    open_about
    expect_frame_at "the About window" "$about_corner" "$about_size"
    xdotool mousemove $((outer_x + 100)) $((outer_y + frame_top / 2)) mousedown 1 \
        sleep 0.2 mousemove $((outer_x + 130)) $((outer_y + frame_top / 2 + 20)) \
        sleep 0.2 mousemove $((outer_x + 160)) $((outer_y + frame_top / 2 + 40)) \
        sleep 0.2 mouseup 1 || fail "xdotool could not drag the title bar"
    dragged=$((${about_corner%,*} + 60)),$((${about_corner#*,} + 40))
    expect_frame_at "the About window" "$dragged" "$about_size"
    close_about
    only_main_window
    open_about
    expect_frame_at "the About window" "$dragged" "$about_size"
    key ctrl+Home
    expect_focused_text "abc$first_memo_line"
    close_about
    only_main_window
fi

note "closing the exercise window ends the program"
app_close "$main_win"
note "passed"
