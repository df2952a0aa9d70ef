# Start-up and end of the real program under a window manager: one window titled
# "Набориум", placed and sized as designed, Edit1 holding the keyboard focus, and a close
# through the window manager that ends the process with status 0. The program of this
# machine offers its icon in six sizes with no image-format plugin loaded, and typing
# inks Edit1 alone. The Windows program (with naborium_geometry.exe, which prints where
# Windows itself puts both windows): the exercise window's frame and the About window's at
# their designed corners with their designed insides, as Windows 10 and 11 draw them, and
# Wine's X window where Windows has the inside.
# Usage: bash startup.sh path/to/naborium
#        bash startup.sh naborium.exe naborium_geometry.exe
source "$(dirname "$0")/lib.sh"
app_init "$1"
set_layout us
read -r main_corner main_size <<<"$(window_design "$lib_main_layout")"

if on_windows; then
    geometry_exe=$2
    note "where Windows puts the windows"
    # A Windows program ends its lines with CR LF.
    app_run "$geometry_exe" 2>"$lib_work/geometry.log" | tr -d '\r' >"$lib_work/geometry.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ] || fail "the geometry program failed: $(cat "$lib_work/geometry.log")"
    cat "$lib_work/geometry.txt"
    # expect_rects NAME X,Y WxH: the window's frame corner at X,Y and its inside WxH, as
    # Windows 10 and 11 draw a window. Their resize borders left, right and below are
    # invisible: Qt leaves them out of the frame and puts the visible corner where it is
    # asked, so GetWindowRect starts the left border's width further left and the inside
    # begins right at X. (Wine draws those borders, when it draws frames at all, and so
    # showed the window 4 px left of its place in an earlier trial: that is Wine's.)
    expect_rects() {
        local line left top right bottom width height at_x at_y qt_x qt_y
        line=$(grep "^$1 " "$lib_work/geometry.txt") || fail "no line for the $1 window"
        read -r _ left top right bottom _ width height _ at_x at_y _ qt_x qt_y <<<"$line"
        [ "$qt_x,$qt_y" = "$2" ] || fail "the $1 window's frame is at $qt_x,$qt_y, expected $2"
        [ "${width}x$height" = "$3" ] || fail "the $1 window's inside is ${width}x$height, expected $3"
        [ "$top" = "${2#*,}" ] || fail "GetWindowRect puts the $1 window's top at $top, expected ${2#*,}"
        [ "$at_x" = "${2%,*}" ] || fail "the $1 window's inside begins at x $at_x, expected ${2%,*}"
        [ "$left" -lt "$at_x" ] && [ "$right" -gt $((at_x + width)) ] ||
            fail "GetWindowRect $left..$right does not hold the $1 window's borders"
    }
    expect_rects main "$main_corner" "$main_size"
    read -r about_corner about_size <<<"$(window_design "$lib_about_layout")"
    expect_rects about "$about_corner" "$about_size"
    read -r _ _ _ _ _ _ _ _ _ main_at_x main_at_y _ <<<"$(grep '^main ' "$lib_work/geometry.txt")"
fi

app_start
app_wait_window 'Набориум'

note "one window"
windows=$(app_windows)
[ "$windows" = "$app_win" ] || fail "expected one visible window ($app_win), the program shows: $(echo $windows)"
managed=$(managed_windows)
[ "$managed" = "$app_win" ] || fail "the window manager holds these windows of the program: $(echo $managed)"

if on_windows; then
    note "place on the X server"
    client_geometry
    frame_extents
    note "X window at $client_x,$client_y ${client_w}x$client_h, frame extents $frame_left,$frame_right,$frame_top,$frame_bottom"
    [ "${client_w}x$client_h" = "$main_size" ] || fail "the X window is ${client_w}x$client_h, expected $main_size"
    # With the window manager drawing the frames, Wine puts its X window where Windows has
    # the inside: the window manager's frame then lies around that, a few pixels off the
    # corner Windows has (its caption is not Wine's), which is Wine's doing.
    [ "$client_x,$client_y" = "$main_at_x,$main_at_y" ] ||
        fail "the X window is at $client_x,$client_y, Windows has the inside at $main_at_x,$main_at_y"
else
    note "the icon in six sizes, and no image-format plugin loaded for the window"
    icons=$(xprop -len 1000000 -id "$app_win" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    [ "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) Icon (256 x 256) " ] ||
        fail "the window offers these icons: $icons"
    plugins=$(image_plugins)
    [ -z "$plugins" ] || fail "image-format plugins mapped at start: ${plugins//$'\n'/ }"

    note "place and size"
    expect_frame_at "the exercise window" "$main_corner" "$main_size"
fi
[ "$(xdotool getwindowname "$app_win")" = "Набориум" ] || fail "the window's title is '$(xdotool getwindowname "$app_win")'"

note "keyboard focus in Edit1"
note "the layout's origin and background: $(form_origin)"
if on_windows; then
    xdotool type --delay "$lib_key_delay" xxxxxxxx
else
    shot "$lib_work/start.ppm"
    # Pixels in Edit1's text area that are not the field's own colour: before typing at most
    # the caret, after eight letters far more.
    _ink() {
        control_shot_rect Edit1
        region_colors "$1" $((ctl_x + 3)) $((ctl_y + 3)) $((ctl_w - 6)) $((ctl_h - 6)) |
            sort -rn | awk 'NR > 1 { ink += $1 } END { print ink + 0 }'
    }
    ink_before=$(_ink "$lib_work/start.ppm")
    [ "$ink_before" -le 40 ] || fail "Edit1 does not look empty at start ($ink_before pixels of ink)"
    xdotool type --delay "$lib_key_delay" xxxxxxxx
    _edit1_inked() {
        shot "$lib_work/typed.ppm"
        ink_after=$(_ink "$lib_work/typed.ppm")
        [ "$ink_after" -ge $((ink_before + 150)) ]
    }
    poll "$lib_timeout" _edit1_inked ||
        fail "typed letters did not appear in Edit1 ($ink_before pixels of ink before, $ink_after after)"
    for name in Edit2 Edit3 Edit4 Edit5 Edit6 Edit7; do
        [ "$(control_hash "$lib_work/typed.ppm" $name)" = "$(control_hash "$lib_work/start.ppm" $name)" ] \
            || fail "$name changed while typing with the focus as the window opened"
    done
    note "ink in Edit1: $ink_before before, $ink_after after"
fi
expect_focused_text xxxxxxxx

note "close through the window manager"
app_close
note "passed"
