# The Windows program under Wine at start-up: the exercise window's frame at 199,117 with
# an inside of 993 × 550, the About window's at 440,174 with 352 × 300, as Windows itself
# has them; the program shows one window titled "Набориум", Edit1 holds the keyboard focus, and
# a close through the window manager ends it with status 0.
# Usage: bash startup.sh naborium.exe naborium_geometry.exe
source "$(dirname "$0")/wine.sh"
wine_init "$1"
geometry_exe=$2
set_layout us

note "where Windows puts the windows"
# A Windows program ends its lines with CR LF.
"$wine_loader" "$geometry_exe" 2>"$x11_work/geometry.log" | tr -d '\r' >"$x11_work/geometry.txt"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "the geometry program failed: $(cat "$x11_work/geometry.log")"
cat "$x11_work/geometry.txt"
# expect_rects NAME X,Y WxH: the window's frame corner at X,Y and its inside WxH, as
# Windows 10 and 11 draw a window. Their resize borders left, right and below are
# invisible: Qt leaves them out of the frame and puts the visible corner where it is
# asked, so GetWindowRect starts the left border's width further left and the inside
# begins right at X. (Wine draws those borders, when it draws frames at all, and so
# showed the window 4 px left of its place in an earlier trial: that is Wine's.)
expect_rects() {
    local line left top right bottom width height at_x at_y qt_x qt_y
    line=$(grep "^$1 " "$x11_work/geometry.txt") || fail "no line for the $1 window"
    read -r _ left top right bottom _ width height _ at_x at_y _ qt_x qt_y <<<"$line"
    [ "$qt_x,$qt_y" = "$2" ] || fail "the $1 window's frame is at $qt_x,$qt_y, expected $2"
    [ "${width}x$height" = "$3" ] || fail "the $1 window's inside is ${width}x$height, expected $3"
    [ "$top" = "${2#*,}" ] || fail "GetWindowRect puts the $1 window's top at $top, expected ${2#*,}"
    [ "$at_x" = "${2%,*}" ] || fail "the $1 window's inside begins at x $at_x, expected ${2%,*}"
    [ "$left" -lt "$at_x" ] && [ "$right" -gt $((at_x + width)) ] ||
        fail "GetWindowRect $left..$right does not hold the $1 window's borders"
}
expect_rects main 199,117 993x550
expect_rects about 440,174 352x300
read -r _ _ _ _ _ _ _ _ _ main_at_x main_at_y _ <<<"$(grep '^main ' "$x11_work/geometry.txt")"

app_start
app_wait_window 'Набориум'

note "one window"
windows=$(app_windows)
[ "$windows" = "$app_win" ] || fail "expected one visible window ($app_win), the program shows: $(echo $windows)"
managed=$(managed_windows)
[ "$managed" = "$app_win" ] || fail "the window manager holds these windows of the program: $(echo $managed)"

note "place on the X server"
client_geometry
frame_extents
note "X window at $client_x,$client_y ${client_w}x$client_h, frame extents $frame_left,$frame_right,$frame_top,$frame_bottom"
[ "${client_w}x$client_h" = "993x550" ] || fail "the X window is ${client_w}x$client_h, expected 993x550"
# With the window manager drawing the frames, Wine puts its X window where Windows has
# the inside: the window manager's frame then lies around that, a few pixels off the
# corner Windows has (its caption is not Wine's), which is Wine's doing.
[ "$client_x,$client_y" = "$main_at_x,$main_at_y" ] ||
    fail "the X window is at $client_x,$client_y, Windows has the inside at $main_at_x,$main_at_y"

note "keyboard focus in Edit1"
form_origin
xdotool type --delay "$x11_key_delay" xxxxxxxx
expect_focused_text xxxxxxxx

note "close through the window manager"
wmctrl -i -c "$app_win" || fail "wmctrl could not ask the window manager to close the window"
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
note "passed"
