# Where the real program's windows go on screens of several sizes, one with panels: on an
# X server of each size (Xvfb with openbox, started here, not the shared display), the
# frames of both windows as the window manager reports them keep their designed corners
# where they fit on the screen's work area, move the least distance that brings them
# inside where they do not, and start at the area's left or top edge where they are larger
# than it. The size of the inside of each frame stays as designed.
# Usage: bash placement.sh path/to/naborium
source "$(dirname "$0")/lib.sh"

app_binary=$1
[ -n "$app_binary" ] && [ -x "$app_binary" ] || fail "no executable given (got '$app_binary')"
for tool in Xvfb openbox xev xdotool xwininfo xprop import convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh lists the packages)"
done
x11_work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-placement.XXXXXX")
app_pid=""
server_pids=""

stop_server() {
    # Ending the program is another test's subject.
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    app_pid=""
    local pid
    for pid in $server_pids; do kill "$pid" 2>/dev/null; done
    for pid in $server_pids; do wait "$pid" 2>/dev/null; done
    server_pids=""
}

cleanup() {
    local status=$?
    stop_server
    if [ "$status" -ne 0 ] && [ -s "$x11_work/app.log" ]; then
        echo "-- program output:" >&2
        cat "$x11_work/app.log" >&2
    fi
    rm -rf "$x11_work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# start_server WxH: an X server of that size with openbox on it; sets DISPLAY. Starting
# them takes longer than the program's waits on a busy machine.
start_server() {
    local seconds=$((x11_timeout * 3))
    rm -f "$x11_work/display"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$x11_work/display" 2>"$x11_work/xvfb.log" &
    server_pids=$!
    wait_for "$seconds" "Xvfb to start" test -s "$x11_work/display"
    export DISPLAY=":$(cat "$x11_work/display")"
    openbox >"$x11_work/openbox.log" 2>&1 &
    server_pids="$! $server_pids"
    poll "$seconds" _wm_running ||
        fail "openbox did not start on $DISPLAY; Xvfb and openbox said: $(cat "$x11_work/xvfb.log" "$x11_work/openbox.log")"
    wait_for "$seconds" "openbox's work area" _has_work_area
}

_has_work_area() {
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='
}

# add_panels TOP RIGHT: a window that reserves strips of the screen as a panel does
# (_NET_WM_STRUT_PARTIAL); waits until the window manager's work area leaves them out.
add_panels() {
    local top=$1 right=$2 width height
    read -r width height < <(xwininfo -root | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w, h}')
    xev -geometry 40x40+$((width / 2))+$((height / 2)) -name naborium-panel >/dev/null 2>&1 &
    server_pids="$! $server_pids"
    local panel=""
    _panel_mapped() {
        panel=$(xdotool search --all --onlyvisible --name '^naborium-panel$' 2>/dev/null | head -n1)
        [ -n "$panel" ]
    }
    wait_for "$x11_timeout" "the panel window" _panel_mapped
    # left, right, top, bottom, then the start and end of each strip along its edge
    xprop -id "$panel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL \
        "0, $right, $top, 0, 0, 0, 0, $((height - 1)), 0, $((width - 1)), 0, 0" ||
        fail "could not set the panel's strut"
    wait_for "$x11_timeout" "the work area to leave out the panels" _work_area_is \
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

# expected_along DESIGNED AREA_START AREA_LENGTH FRAME_LENGTH: where a frame's edge belongs
# in one dimension, by the rule in this file's head.
expected_along() {
    local designed=$1 start=$2 length=$3 frame=$4
    if [ "$frame" -ge "$length" ]; then
        echo "$start"
    elif [ "$designed" -lt "$start" ]; then
        echo "$start"
    elif [ $((designed + frame)) -gt $((start + length)) ]; then
        echo $((start + length - frame))
    else
        echo "$designed"
    fi
}

# _frame_where X,Y WxH: the frame of app_win (outer corner and size) is where the rule puts a
# window designed at X,Y with an inside of WxH; sets outer_x, outer_y, outer_w, outer_h.
_frame_where() {
    client_geometry
    frame_extents
    outer_x=$((client_x - frame_left)) outer_y=$((client_y - frame_top))
    outer_w=$((client_w + frame_left + frame_right)) outer_h=$((client_h + frame_top + frame_bottom))
    want_x=$(expected_along "${1%,*}" "$area_x" "$area_w" "$outer_w")
    want_y=$(expected_along "${1#*,}" "$area_y" "$area_h" "$outer_h")
    [ "$outer_x,$outer_y" = "$want_x,$want_y" ] && [ "${client_w}x$client_h" = "$2" ]
}

expect_frame() {
    poll 3 _frame_where "$2" "$3" ||
        fail "$1: the frame is ${outer_w}x$outer_h at $outer_x,$outer_y, the inside ${client_w}x$client_h, on the work area ${area_w}x$area_h+$area_x+$area_y; expected the frame at $want_x,$want_y and the inside $3"
    note "$1: frame ${outer_w}x$outer_h at $outer_x,$outer_y on the work area ${area_w}x$area_h+$area_x+$area_y"
}

# one_screen NAME WxH [TOP RIGHT]: both windows on a screen of that size, with panels if
# given; main_at[NAME] and about_at[NAME] are where their frames' corners went.
declare -A main_at about_at
window_design "$x11_layout_file"
main_corner=$design_corner main_size=$design_size
window_design "$x11_about_layout_file"
about_corner=$design_corner about_size=$design_size
one_screen() {
    note "$1"
    start_server "$2"
    [ -n "${3:-}" ] && add_panels "$3" "$4"
    work_area
    app_start
    app_wait_window 'Набориум'
    main_win=$app_win
    expect_frame "exercise window" "$main_corner" "$main_size"
    main_at[$1]=$outer_x,$outer_y
    # The menu bar's only item, at its left end, 10 pixels down (inside a menu bar of any
    # font): the window may lie partly off this screen, where form_origin cannot look.
    xdotool mousemove --window "$main_win" 30 10 click 1 || fail "xdotool could not click the menu bar"
    app_wait_window 'О программе'
    expect_frame "About window" "$about_corner" "$about_size"
    about_at[$1]=$outer_x,$outer_y
    stop_server
}

one_screen "wide screen" 1600x1000
one_screen "lab screen" 1280x1024
one_screen "old lab screen" 1024x768
one_screen "small screen" 800x600
one_screen "small screen, panels at the top and the right" 800x600 40 48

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
