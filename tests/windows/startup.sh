# The Windows program under Wine at start-up: Windows puts the exercise window's outer
# corner at 199,117 with an inside of 993 × 550 and the About window at 440,174 with 352 ×
# 300; the program shows one window titled "Набориум", Edit1 holds the keyboard focus, and
# a close through the window manager ends it with status 0.
# Usage: bash startup.sh naborium.exe naborium_geometry.exe
source "$(dirname "$0")/wine.sh"
wine_init "$1"
geometry_exe=$2
set_layout us

note "where Windows puts the windows"
"$wine_loader" "$geometry_exe" >"$x11_work/geometry.txt" 2>"$x11_work/geometry.log" ||
    fail "the geometry program failed: $(cat "$x11_work/geometry.log")"
cat "$x11_work/geometry.txt"
# "NAME LEFT TOP RIGHT BOTTOM client WIDTH HEIGHT ..." from GetWindowRect and GetClientRect.
read -r _ main_left main_top _ _ _ main_w main_h _ < <(grep '^main ' "$x11_work/geometry.txt")
[ "$main_left,$main_top" = "199,117" ] || fail "Windows has the exercise window at $main_left,$main_top"
[ "${main_w}x$main_h" = "993x550" ] || fail "Windows has the exercise window's inside at ${main_w}x$main_h"
read -r _ about_left about_top _ _ _ about_w about_h _ < <(grep '^about ' "$x11_work/geometry.txt")
[ "$about_left,$about_top" = "440,174" ] || fail "Windows has the About window at $about_left,$about_top"
[ "${about_w}x$about_h" = "352x300" ] || fail "Windows has the About window's inside at ${about_w}x$about_h"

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
# Wine keeps the Windows window rectangle and, with the window manager drawing the
# frame, puts the X window where it believes the inside begins: its own caption and
# border sizes below and right of the corner, not those of the window manager's frame.
# The frame then lands off the corner by the difference, which is Wine's to know.
wine_x=$((main_left + wine_border)) wine_y=$((main_top + wine_caption))
[ "$client_x,$client_y" = "$wine_x,$wine_y" ] ||
    fail "the X window is at $client_x,$client_y, expected $wine_x,$wine_y"

note "keyboard focus in Edit1"
form_origin
xdotool type --delay "$x11_key_delay" xxxxxxxx
expect_focused_text xxxxxxxx

note "close through the window manager"
wmctrl -i -c "$app_win" || fail "wmctrl could not ask the window manager to close the window"
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
note "passed"
