# Start-up and end of the real program under a window manager: one window, offering its
# icon in six sizes with no image-format plugin loaded, placed and sized as designed, Edit1
# holding the keyboard focus, and a close through the window manager that ends the process
# with status 0.
# Usage: bash startup.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
x11_init "$1"
set_layout us

app_start
app_wait_window 'Набориум'

note "one window"
windows=$(app_windows)
[ "$windows" = "$app_win" ] || fail "expected one visible window ($app_win), the program shows: $(echo $windows)"
managed=$(managed_windows)
[ "$managed" = "$app_win" ] || fail "the window manager holds these windows of the program: $(echo $managed)"

note "the icon in six sizes, and no image-format plugin loaded for the window"
icons=$(xprop -len 1000000 -id "$app_win" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[ "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) Icon (256 x 256) " ] ||
    fail "the window offers these icons: $icons"
plugins=$(image_plugins)
[ -z "$plugins" ] || fail "image-format plugins mapped at start: ${plugins//$'\n'/ }"

note "place and size"
_frame_at_place() {
    client_geometry
    frame_extents
    outer_x=$((client_x - frame_left))
    outer_y=$((client_y - frame_top))
    [ "$outer_x,$outer_y" = "199,117" ]
}
poll 3 _frame_at_place ||
    fail "the frame's outer corner is at $outer_x,$outer_y (client $client_x,$client_y, frame extents $frame_left,$frame_right,$frame_top,$frame_bottom), expected 199,117"
[ "${client_w}x$client_h" = "993x550" ] || fail "the inside of the frame is ${client_w}x$client_h, expected 993x550"
[ "$(xdotool getwindowname "$app_win")" = "Набориум" ] || fail "the window's title is '$(xdotool getwindowname "$app_win")'"

note "keyboard focus in Edit1"
form_origin
shot "$x11_work/start.ppm"
# Pixels in Edit1's text area that are not the field's own colour: before typing at most
# the caret, after eight letters far more.
_ink() {
    control_shot_rect Edit1
    region_colors "$1" $((ctl_x + 3)) $((ctl_y + 3)) $((ctl_w - 6)) $((ctl_h - 6)) |
        sort -rn | awk 'NR > 1 { ink += $1 } END { print ink + 0 }'
}
ink_before=$(_ink "$x11_work/start.ppm")
[ "$ink_before" -le 40 ] || fail "Edit1 does not look empty at start ($ink_before pixels of ink)"
xdotool type --delay "$x11_key_delay" xxxxxxxx
_edit1_inked() {
    shot "$x11_work/typed.ppm"
    ink_after=$(_ink "$x11_work/typed.ppm")
    [ "$ink_after" -ge $((ink_before + 150)) ]
}
poll "$x11_timeout" _edit1_inked ||
    fail "typed letters did not appear in Edit1 ($ink_before pixels of ink before, $ink_after after)"
for name in Edit2 Edit3 Edit4 Edit5 Edit6 Edit7; do
    [ "$(control_hash "$x11_work/typed.ppm" $name)" = "$(control_hash "$x11_work/start.ppm" $name)" ] \
        || fail "$name changed while typing with the focus as the window opened"
done
note "ink in Edit1: $ink_before before, $ink_after after"
expect_focused_text xxxxxxxx

note "close through the window manager"
# _NET_CLOSE_WINDOW asks the window manager, which sends the program WM_DELETE_WINDOW.
wmctrl -i -c "$app_win" || fail "wmctrl could not ask the window manager to close the window"
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
note "passed"
