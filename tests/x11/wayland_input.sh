# The Debian build natively on Wayland, driven by keyboard and mouse: weston nested on the X
# display (started here) takes the X server's keyboard and pointer, which xdotool drives, and
# the program runs on Qt's Wayland platform inside it, where weston places its windows. The
# windows are found by their frames in the captures of weston's output (wayland_frame.py).
# The seven right answers typed, read back through AT-SPI; "Проверить" clicked, seven check
# marks and the grade; one answer made wrong, its cross; "Сброс", the marks and the result
# line gone and the samples as at start. The About window opened from the menu bar by keys
# (Alt, Enter) and by a click: its own frame with a close button, none where Qt's frame has
# maximise and minimise; its bar dragged, the window moved with the pointer; a click on the
# exercise window, the About window still above it; closed by a click on its button, after
# which the exercise window is active again and the keys typed land in its field. The close
# button of Qt's frame on the exercise window then ends the program, with status 0.
# Usage: bash wayland_input.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"
command -v weston >/dev/null || fail "weston is not installed (scripts/setup.sh lists the packages)"
python=$(atspi_python)
screen_reader_on
read_fields_over_atspi

weston_size=1200x900
weston_start --nested "$weston_size" 1
script_cleanup() {
    weston_stop "$1"
}
edit6_start='Наступлило утро. Прассснулся кот мурзик и началл умываться. Потом он сталл прасить у машеньки малако.'
edit7_start='Самые длинные реки россии: обь, енисей, лена, амур, волга, дон. Самые большие озера россии: байкал, онежское, чудское.'

# park_pointer: weston draws its pointer into the captures: it goes to the output's bottom
# right corner, where nothing of the program's lies.
park_pointer() {
    xdotool mousemove --window "$weston_win" $((${weston_size%x*} - 1)) $((${weston_size#*x} - 1)) ||
        fail "xdotool could not move the pointer"
}

# frame_of WIDTH: "X Y W H", the inside of the window of that designed width in a capture of
# weston's output ($lib_work/output.ppm), once it shows.
_frame_shows() {
    import -window "$weston_win" -depth 8 "ppm:$lib_work/output.ppm" &&
        "$python" "$(dirname "$0")/wayland_frame.py" "$lib_work/output.ppm" "$1" \
            >"$lib_work/frame.txt" 2>&1
}
frame_of() {
    wait_for "$lib_timeout" "a window ${1} pixels wide inside, framed, in weston's output" \
        _frame_shows "$1"
    cat "$lib_work/frame.txt"
}

# about_window open|closed: waits until the About window shows, or until it is gone and the
# exercise window active again.
about_window() {
    "$python" "$(dirname "$0")/about_window.py" "$app_pid" "$1" >"$lib_work/client.log" 2>&1 ||
        fail "$(cat "$lib_work/client.log")"
}

# about_frame_checked: finds the About window's frame in weston's output and checks its bar:
# ink where the close button is, none where Qt's frame puts maximise and minimise (each 18
# pixels square, 5 apart, the close button's right edge 8 from the frame's); sets about_close
# to the middle of the close button, in weston's output.
about_frame_checked() {
    local x y w bar_top right place ink ground
    read -r x y w _ <<<"$(frame_of "${about_size%x*}")"
    bar_top=$((y - 30)) right=$((x + w + 3 - 8))
    ground=$(pixel "$lib_work/output.ppm" $((x - 1)) $((bar_top + 1)))
    for place in 0 1 2; do
        ink=$(region_colors "$lib_work/output.ppm" $((right - 18 - place * 23)) $((bar_top + 6)) 18 18 |
            awk -v ground="$ground" '$2 != ground { n += $1 } END { print n + 0 }')
        case $place in
            0) [ "$ink" -ge 20 ] || fail "no close button on the About window's bar ($ink pixels of ink)" ;;
            *) [ "$ink" -eq 0 ] || fail "the About window's bar shows a button where Qt's has $([ $place = 1 ] && echo maximise || echo minimise) ($ink pixels of ink)" ;;
        esac
    done
    about_close="$((right - 9)) $((bar_top + 15))"
}

# close_about_by_click: clicks the About window's close button; waits until the window is
# gone and the exercise window active again.
close_about_by_click() {
    local x y
    read -r x y <<<"$about_close"
    xdotool mousemove --window "$weston_win" "$x" "$y" click 1 || fail "xdotool could not click"
    about_window closed
    park_pointer
}

# typing_lands FIELD TEXT: the keys typed now, with nothing clicked, reach FIELD, which had
# the focus, after what it held (TEXT before them).
typing_lands() {
    key End
    set_layout us
    xdotool type --delay "$lib_key_delay" -- ' ok' || fail "xdotool type failed"
    expect_focused_text "$2 ok"
}

note "the exercise window in weston's output"
WAYLAND_DISPLAY=wayland-naborium XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland DISPLAY= \
    app_start
park_pointer
read -r _ main_size <<<"$(window_design "$lib_main_layout")"
read -r _ about_size <<<"$(window_design "$lib_about_layout")"
read -r x y w h <<<"$(frame_of "${main_size%x*}")"
[ "${w}x$h" = "$main_size" ] || fail "the exercise window's inside is ${w}x$h, designed $main_size"
app_win=$weston_win lib_crop="$x $y $w $h"
note "at $x,$y in weston's output; the layout's origin and background: $(form_origin)"
app_wait_settled
shot "$lib_work/start.ppm"
all_marks "$lib_work/start.ppm" blank >"$lib_work/marks.txt" || fail "at start: $(cat "$lib_work/marks.txt")"

read -r _ _ form_bg <<<"$(window_origin)"
check_and_reset "$form_bg" park_pointer
expect_field Edit6 "$edit6_start"
expect_field Edit7 "$edit7_start"

note "the About window by keys: Alt, Enter"
type_into Edit1 'abc'
key Alt_L
key Return
about_window open
about_frame_checked
note "its bar dragged: the window moves with the pointer"
read -r about_x about_y _ <<<"$(frame_of "${about_size%x*}")"
read -r drag_x drag_y <<<"$about_close"
drag_x=$((drag_x - 100))
xdotool mousemove --window "$weston_win" "$drag_x" "$drag_y" mousedown 1 \
    sleep 0.2 mousemove --window "$weston_win" $((drag_x + 20)) $((drag_y + 15)) \
    sleep 0.2 mousemove --window "$weston_win" $((drag_x + 40)) $((drag_y + 30)) \
    sleep 0.2 mouseup 1 || fail "xdotool could not drag the About window's bar"
park_pointer
_about_moved() {
    _frame_shows "${about_size%x*}" && [ "$(cut -d' ' -f1,2 "$lib_work/frame.txt")" = "$((about_x + 40)) $((about_y + 30))" ]
}
poll "$lib_timeout" _about_moved ||
    fail "the About window is at $(cut -d' ' -f1,2 "$lib_work/frame.txt") after the drag, expected $((about_x + 40)) $((about_y + 30))"
about_frame_checked
note "its close button clicked; the keys reach the exercise window again"
close_about_by_click
typing_lands Edit1 'abc'

note "the About window by a click on the menu bar"
read -r _ menu_bar _ <<<"$(window_origin)"
xdotool mousemove --window "$weston_win" $((x + 30)) $((y + menu_bar / 2)) click 1 ||
    fail "xdotool could not click the menu bar"
park_pointer
about_window open
about_frame_checked

note "a click on the exercise window leaves the About window above it"
read -r about_x about_y about_w about_h <<<"$(frame_of "${about_size%x*}")"
# The exercise window's empty bottom corner farther from the About window.
click_x=$((x + 10)) click_y=$((y + h - 10))
[ "$about_x" -lt $((x + w / 2)) ] && click_x=$((x + w - 10))
xdotool mousemove --window "$weston_win" "$click_x" "$click_y" click 1 || fail "xdotool could not click"
park_pointer
rm -f "$lib_work/settle.prev"
_output_settled() {
    import -window "$weston_win" -depth 8 "ppm:$lib_work/settle.ppm" || return 1
    cmp -s "$lib_work/settle.ppm" "$lib_work/settle.prev" && return 0
    mv "$lib_work/settle.ppm" "$lib_work/settle.prev"
    return 1
}
wait_for "$lib_timeout" "weston's output to settle" _output_settled
[ "$(frame_of "${about_size%x*}")" = "$about_x $about_y $about_w $about_h" ] ||
    fail "the About window moved or is covered after the click: $(cat "$lib_work/frame.txt")"
about_window open
close_about_by_click
typing_lands Edit1 'abc ok'

note "the close button of Qt's frame on the exercise window ends the program"
xdotool mousemove --window "$weston_win" $((x + w + 3 - 8 - 9)) $((y - 15)) click 1 ||
    fail "xdotool could not click"
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
note "passed"
