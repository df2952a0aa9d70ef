# Where the real program's windows go on screens of several sizes, one with panels: on an
# X server of each size (Xvfb with openbox, started here, not the shared display), the
# frames of both windows as the window manager reports them keep their designed corners
# where they fit on the screen's work area, move the least distance that brings them
# inside where they do not, and start at the area's left or top edge where they are larger
# than it. The size of the inside of each frame stays as designed.
# Usage: bash placement.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
command -v xev >/dev/null || fail "xev is not installed (scripts/setup.sh lists the packages)"

panel_pid=""
# screen WxH: the program and the panel ended, and a new X server of that size with openbox
# put in place of the last; the first one is there for app_init. Ending the program is
# another test's subject.
screen() {
    app_stop
    if [ -n "$panel_pid" ]; then
        kill "$panel_pid" 2>/dev/null
        wait "$panel_pid" 2>/dev/null
        panel_pid=""
    fi
    xserver_stop
    xserver_start "$1" || fail "no X server of $1"
}
screen 1600x1000
app_init "$1"
script_cleanup() {
    [ -z "$panel_pid" ] || kill "$panel_pid" 2>/dev/null
    xserver_stop
}

# add_panels TOP RIGHT: a window that reserves strips of the screen as a panel does
# (_NET_WM_STRUT_PARTIAL); waits until the window manager's work area leaves them out.
add_panels() {
    local top=$1 right=$2 width height
    read -r width height < <(xwininfo -root | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w, h}')
    xev -geometry 40x40+$((width / 2))+$((height / 2)) -name naborium-panel >/dev/null 2>&1 &
    panel_pid=$!
    local panel=""
    _panel_mapped() {
        panel=$(xdotool search --all --onlyvisible --name '^naborium-panel$' 2>/dev/null | head -n1)
        [ -n "$panel" ]
    }
    wait_for "$lib_timeout" "the panel window" _panel_mapped
    # left, right, top, bottom, then the start and end of each strip along its edge
    xprop -id "$panel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL \
        "0, $right, $top, 0, 0, 0, 0, $((height - 1)), 0, $((width - 1)), 0, 0" ||
        fail "could not set the panel's strut"
    wait_for "$lib_timeout" "the work area to leave out the panels" _work_area_is \
        "0, $top, $((width - right)), $((height - top))"
}

_work_area_is() {
    xprop -root _NET_WORKAREA | grep -q "= $1\(,\|$\)"
}

# work_area: sets area_x, area_y, area_w, area_h from _NET_WORKAREA (the current desktop's).
work_area() {
    local desktop values
    desktop=$(xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p')
    values=$(xprop -root _NET_WORKAREA | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r -a values <<<"$values"
    area_x=${values[desktop * 4]} area_y=${values[desktop * 4 + 1]}
    area_w=${values[desktop * 4 + 2]} area_h=${values[desktop * 4 + 3]}
    [ -n "$area_h" ] || fail "no _NET_WORKAREA on $DISPLAY"
}

# _frame_where X,Y WxH: the frame of app_win has its outer corner at X,Y and an inside of WxH;
# sets outer_x, outer_y, outer_w, outer_h.
_frame_where() {
    client_geometry
    frame_extents
    outer_x=$((client_x - frame_left)) outer_y=$((client_y - frame_top))
    outer_w=$((client_w + frame_left + frame_right)) outer_h=$((client_h + frame_top + frame_bottom))
    [ "$outer_x,$outer_y" = "$1" ] && [ "${client_w}x$client_h" = "$2" ]
}

# expect_frame WHAT X,Y WxH: the frame of app_win is at X,Y, the inside WxH.
expect_frame() {
    poll 3 _frame_where "$2" "$3" ||
        fail "$1: the frame is ${outer_w}x$outer_h at $outer_x,$outer_y, the inside ${client_w}x$client_h, on the work area ${area_w}x$area_h+$area_x+$area_y; expected the frame at $2 and the inside $3"
    note "$1: frame ${outer_w}x$outer_h at $outer_x,$outer_y on the work area ${area_w}x$area_h+$area_x+$area_y"
}

# one_screen NAME WxH MAIN ABOUT [TOP RIGHT]: both windows on a screen of that size, with
# panels if given, the exercise window's frame with its corner at MAIN and the About
# window's at ABOUT (X,Y); main_at[NAME] and about_at[NAME] are where they went.
declare -A main_at about_at
read -r main_corner main_size <<<"$(window_design "$lib_main_layout")"
read -r about_corner about_size <<<"$(window_design "$lib_about_layout")"
one_screen() {
    note "$1"
    screen "$2"
    [ -n "${5:-}" ] && add_panels "$5" "$6"
    work_area
    app_start
    app_wait_window 'Набориум'
    main_win=$app_win
    expect_frame "exercise window" "$3" "$main_size"
    main_at[$1]=$outer_x,$outer_y
    # The menu bar's only item, at its left end, 10 pixels down (inside a menu bar of any
    # font): the window may lie partly off this screen, where form_origin cannot look.
    xdotool mousemove --window "$main_win" 30 10 click 1 || fail "xdotool could not click the menu bar"
    app_wait_window 'О программе'
    expect_frame "About window" "$4" "$about_size"
    about_at[$1]=$outer_x,$outer_y
}

# The corners with openbox's frames (the exercise window's 995x575, the About window's
# 354x321), designed at 199,117 and 440,174: on 1024x768 the exercise window moves left
# until its right edge meets the screen's; on 800x600 it is wider than the screen and
# starts at the left edge, and comes up until its bottom edge meets the screen's; with the
# panels it is taller than the work area and starts at its top, and the About window moves
# left to the right panel.
one_screen "wide screen" 1600x1000 199,117 440,174
one_screen "lab screen" 1280x1024 199,117 440,174
one_screen "old lab screen" 1024x768 29,117 440,174
one_screen "small screen" 800x600 0,25 440,174
one_screen "small screen, panels at the top and the right" 800x600 0,40 398,174 40 48

# Each case shows what it is there for, whatever the window manager's frames measure.
for name in "wide screen" "lab screen"; do
    [ "${main_at[$name]},${about_at[$name]}" = "$main_corner,$about_corner" ] ||
        fail "$name: the windows moved from their designed corners"
done
[ "${main_at[old lab screen]%,*}" -lt "${main_corner%,*}" ] && [ "${main_at[old lab screen]#*,}" = "${main_corner#*,}" ] ||
    fail "old lab screen: the exercise window is at ${main_at[old lab screen]}, expected moved left only"
[ "${main_at[small screen]%,*}" = 0 ] || fail "small screen: the exercise window does not start at the left edge"
[ "${main_at[small screen, panels at the top and the right]}" = 0,40 ] ||
    fail "with panels: the exercise window does not start at the work area's corner"
[ "${about_at[small screen]}" = "$about_corner" ] || fail "small screen: the About window moved"
[ "${about_at[small screen, panels at the top and the right]#*,}" = "${about_corner#*,}" ] &&
    [ "${about_at[small screen, panels at the top and the right]%,*}" -lt "${about_corner%,*}" ] ||
    fail "with panels: the About window is at ${about_at[small screen, panels at the top and the right]}, expected moved left only"
note "passed"
