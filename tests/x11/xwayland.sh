# The real program on a Wayland desktop through Xwayland, as GNOME and KDE start it: weston
# nested on the suite's X server (its output a window there, which takes that display's
# pointer and keyboard: headless weston has no pointer) with Xwayland, WAYLAND_DISPLAY and
# DISPLAY both set and no platform chosen. Xwayland runs rootless: its root is weston's
# output pixel for pixel, and each X window can be captured through it. One behaviour a run:
#   window  the window drawn as the same build draws it on the plain X server, and weston
#           showing those pixels where the X window is; its frame's outer corner at the
#           designed place (weston draws the frame and honours the position asked for); the
#           window and Edit1 where AT-SPI says they are on the screen, in screen
#           coordinates. Weston tells no client its frame (no _NET_FRAME_EXTENTS): a bus
#           position off by the frame there is printed, not failed.
#   check   the seven right answers typed, "Проверить": seven check marks and the green
#           result line; one wrong answer: its cross; "Сброс": the marks gone; then weston's
#           close button on the frame ends the program with status 0.
#   about   the About window opened from the menu bar: a tool window, transient for the
#           program, stacked above the exercise window by weston's X window manager and
#           shown whole on the output, modal (a click on "Проверить" changes nothing, typed
#           keys reach its memo); after a click on the exercise window through weston's
#           pointer (weston then gives X's input focus to that window and stacks it above),
#           still shown whole and still taking the keys; weston's close button closes it
#           and leaves the program running. Where weston shows it, which is neither its
#           designed place nor the one weston tells Xwayland, is printed.
# Keys and clicks inside the program's windows go to Xwayland (XTest); clicks on weston's
# frames and the click that weston must see go through weston's pointer.
# Usage: bash xwayland.sh path/to/naborium window|check|about
source "$(dirname "$0")/lib.sh"
[ "${2:-}" = window ] && in_private_bus "$0" "$@"
app_init "$1"
behaviour=$2
read -r main_corner main_size <<<"$(window_design "$lib_main_layout")"
read -r about_corner about_size <<<"$(window_design "$lib_about_layout")"

if [ -z "${NABORIUM_PRIVATE_BUS:-}" ]; then
    export XDG_RUNTIME_DIR=$lib_work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
script_cleanup() {
    xwayland_stop "$1"
}

# The Xwayland runs' own helpers. window_shown TITLE: the program shows a window of that
# title, reparented into a frame of weston's; sets app_win.
_window_in_frame() {
    app_running || fail "the program ended before its window appeared"
    app_win=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$app_win" ] && ! xwininfo -id "$app_win" -tree | grep -q '^ *Parent window id: .*(the root window)'
}
window_shown() {
    wait_for "$lib_timeout" "a window titled '$1' in a frame of weston's" _window_in_frame "$1"
    app_wait_settled
}

# frame_of WINDOW: the X window weston's window manager frames WINDOW in.
frame_of() {
    xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'
}

# stacked_above UPPER LOWER: UPPER's frame is above LOWER's among the root's children
# (xwininfo lists them from the top down).
stacked_above() {
    local upper lower
    upper=$(frame_of "$1") lower=$(frame_of "$2")
    xwininfo -root -children | awk -v upper="$upper" -v lower="$lower" '
        $1 == upper { seen = 1 } $1 == lower { exit !seen } END { if (!seen) exit 1 }'
}

# shown_on_output WINDOW: weston's output shows WINDOW's captured pixels whole (nothing
# drawn over it), where its X window is; or, with "anywhere", wherever weston put it (found
# by a piece of its inside). Sets shown_x, shown_y to where that is.
_shown_on_output() {
    local id=$1 found
    app_win=$id client_geometry
    shot_of "$id" "$lib_work/own.ppm"
    output_shot "$lib_work/output.ppm"
    shown_x=$client_x shown_y=$client_y
    if [ "${2:-}" = anywhere ]; then
        convert "$lib_work/own.ppm" -crop 48x32+$((client_w / 2))+$((client_h / 2)) +repage \
            "ppm:$lib_work/piece.ppm"
        # Searched for within 64 pixels of the X window's place (weston's shadow is 32).
        local from_x=$((client_x + client_w / 2 - 64)) from_y=$((client_y + client_h / 2 - 64))
        [ "$from_x" -ge 0 ] || from_x=0
        [ "$from_y" -ge 0 ] || from_y=0
        convert "$lib_work/output.ppm" -crop 176x160+$from_x+$from_y +repage "ppm:$lib_work/near.ppm"
        found=$(compare -metric AE -subimage-search "$lib_work/near.ppm" "$lib_work/piece.ppm" \
            null: 2>&1 | sed -n 's/^0 @ \([0-9]*\),\([0-9]*\)$/\1 \2/p')
        [ -n "$found" ] || return 1
        read -r shown_x shown_y <<<"$found"
        shown_x=$((from_x + shown_x - client_w / 2)) shown_y=$((from_y + shown_y - client_h / 2))
    fi
    convert "$lib_work/output.ppm" -crop "${client_w}x$client_h+$shown_x+$shown_y" +repage \
        "ppm:$lib_work/output-crop.ppm"
    cmp -s "$lib_work/own.ppm" "$lib_work/output-crop.ppm"
}
shown_on_output() {
    poll "$lib_timeout" _shown_on_output "$@"
}

shot_of() {
    import -window "$1" "ppm:$2" || fail "could not capture window $1"
}

# differing_pixels A B: how many pixels of two captures of the same size differ.
differing_pixels() {
    compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

# output_frame X Y W H: "X Y", the outer corner of the frame weston draws around a window
# whose inside it shows at X,Y, W×H: from the inside's corner, left along a row and up a
# column, as far as the pixels are light (weston's frame is; its shadow and the desktop
# behind it are dark).
output_frame() {
    local row=$(($2 + $4 / 2)) column=$(($1 + $3 / 2)) left top
    output_shot "$lib_work/frame.ppm"
    left=$(convert "$lib_work/frame.ppm" -crop "${1}x1+0+$row" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p' |
        awk '$2 < 176 || $3 < 176 || $4 < 176 { dark = $1 } END { print dark + 1 }')
    top=$(convert "$lib_work/frame.ppm" -crop "1x${2}+$column+0" +repage -depth 8 txt:- |
        sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p' |
        awk '$2 < 176 || $3 < 176 || $4 < 176 { dark = $1 } END { print dark + 1 }')
    echo "$left $top"
}

# close_by_frame X Y W: a click on the close button weston draws at the right end of the
# title bar of a window whose inside, W wide, it shows at X,Y (13 pixels above the inside,
# 15 in from its right edge).
close_by_frame() {
    output_click $(($1 + $3 - 15)) $(($2 - 13))
}

# On the Wayland desktop: the session's variables, no platform chosen.
unset QT_QPA_PLATFORM
export WAYLAND_DISPLAY=wayland-naborium XDG_SESSION_TYPE=wayland

if [ "$behaviour" = window ]; then
    python=$(atspi_python)
    screen_reader_on
    note "the same build on the plain X server ($DISPLAY), for its pixels"
    app_start
    app_wait_window 'Набориум'
    cp "$lib_work/settle.ppm" "$lib_work/x11.ppm"
    app_close
fi

# The output is wide enough for the window at its designed place, frame included.
xwayland_start 1270x960
set_layout us

app_start
window_shown 'Набориум'
main_win=$app_win
client_geometry
note "the exercise window: ${client_w}x$client_h at $client_x,$client_y in the frame $(frame_of "$main_win")"
[ "${client_w}x$client_h" = "$main_size" ] || fail "the window is ${client_w}x$client_h, designed $main_size"
# A program on Xwayland has X's windows only: it runs on X11.
[ "$(app_windows | wc -l)" -ge 1 ] || fail "the program shows no X window on Xwayland"

case $behaviour in
window)
    note "drawn as on the plain X server"
    # Active, as on the plain X server: weston gives a new window the focus when it maps it,
    # which on a busy machine may come after the first paint (then Edit1 has no caret and a
    # pale frame).
    _main_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((main_win))" ]; }
    wait_for "$lib_timeout" "X's input focus on the exercise window" _main_focused
    # Edit1's caret blinks: a capture within a blink or two shows it as the first run's did.
    _drawn_as_on_x11() {
        shot "$lib_work/xwayland.ppm"
        cmp -s "$lib_work/x11.ppm" "$lib_work/xwayland.ppm"
    }
    poll "$lib_timeout" _drawn_as_on_x11 ||
        fail "$(differing_pixels "$lib_work/x11.ppm" "$lib_work/xwayland.ppm") pixels differ from the run on the plain X server (x11.ppm, xwayland.ppm)"
    note "weston shows those pixels where the X window is"
    shown_on_output "$main_win" ||
        fail "weston's output does not show the window's pixels at $client_x,$client_y (output.ppm, own.ppm)"

    note "the frame's outer corner at the designed $main_corner"
    read -r outer_x outer_y <<<"$(output_frame "$client_x" "$client_y" "$client_w" "$client_h")"
    note "weston's frame: corner $outer_x,$outer_y, $((client_x - outer_x)) left of the inside, $((client_y - outer_y)) above it"
    [ "$outer_x,$outer_y" = "$main_corner" ] ||
        fail "the frame's outer corner is at $outer_x,$outer_y on weston's output, designed $main_corner"

    note "AT-SPI's screen coordinates against the screen"
    read -r form_x form_y _ <<<"$(form_origin)"
    mkfifo "$lib_work/to" "$lib_work/from"
    "$python" "$(dirname "$0")/extents_client.py" "$app_pid" <"$lib_work/to" >"$lib_work/from" &
    exec 5>"$lib_work/to" 6<"$lib_work/from"
    IFS= read -r -t 30 -u 6 line && [ "$line" = ready ] || fail "the AT-SPI client did not start"
    ask() {
        local IFS=$'\t' reply
        echo "$*" >&5
        IFS= read -r -t 30 -u 6 reply || fail "the AT-SPI client did not answer '$*'"
        echo "$reply"
    }
    control_rect Edit1
    edit_x=$((client_x + form_x + ctl_x)) edit_y=$((client_y + form_y + ctl_y)) edit_w=$ctl_w edit_h=$ctl_h
    frame_told=$(xprop -id "$main_win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
    off=""
    # same WHAT "X Y W H" "X Y W H": the bus's rectangle and the screen's; a difference is
    # a failure where weston tells the frame, and is printed where it does not.
    same() {
        note "$1: bus $2, screen $3"
        [ "$2" = "$3" ] && return 0
        [ -n "$frame_told" ] && fail "$1 is at $2 on the bus, at $3 on the screen"
        read -r bx by _ <<<"$2"
        read -r sx sy _ <<<"$3"
        off="$off; $1 off by $((bx - sx)),$((by - sy))"
    }
    same "the window" "$(ask window)" "$client_x $client_y $client_w $client_h"
    same "Edit1" "$(ask control 'Задание 1')" "$edit_x $edit_y $edit_w $edit_h"
    exec 5>&- 6<&-
    [ -z "$off" ] || note "NOT CHECKED: weston tells no frame (no _NET_FRAME_EXTENTS), and${off#;}"
    ;;
check)
    read -r _ _ form_bg <<<"$(form_origin)"
    check_and_reset "$form_bg"
    ;;
about)
    read -r _ menu_bar _ <<<"$(form_origin)"
    shot "$lib_work/start.ppm"
    label13_start=$(control_hash "$lib_work/start.ppm" Label13)
    note "the About window from the menu bar"
    xdotool mousemove --window "$main_win" 30 $((menu_bar / 2)) click 1 ||
        fail "xdotool could not click the menu bar"
    window_shown 'О программе'
    about_win=$app_win
    client_geometry
    note "the About window: ${client_w}x$client_h at $client_x,$client_y in the frame $(frame_of "$about_win")"
    [ "${client_w}x$client_h" = "$about_size" ] || fail "the About window is ${client_w}x$client_h, designed $about_size"
    type=$(xprop -id "$about_win" _NET_WM_WINDOW_TYPE)
    [[ $type == *"= _NET_WM_WINDOW_TYPE_UTILITY"* ]] || fail "not a tool window: $type"
    # Qt makes a window without a transient parent transient for the program's client
    # leader, the whole program's, as X window managers read it.
    transient=$(xprop -id "$about_win" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    leader=$(xprop -id "$main_win" WM_CLIENT_LEADER | sed -n 's/.*window id # //p')
    note "transient for $transient; the exercise window is $(printf '0x%x' "$main_win"), the program's client leader $leader"
    [ -n "$transient" ] && { [ "$((transient))" = "$main_win" ] || [ "$transient" = "$leader" ]; } ||
        fail "the About window is transient for '${transient:-no window}', neither the exercise window nor the program's client leader"
    # Weston's window manager writes _NET_WM_STATE itself: modality is checked by what it does.
    note "weston's _NET_WM_STATE on it: $(xprop -id "$about_win" _NET_WM_STATE | sed 's/^[^=]*= *//')"
    stacked_above "$about_win" "$main_win" ||
        fail "weston's window manager stacks the About window below the exercise window: $(xwininfo -root -children)"
    shown_on_output "$about_win" anywhere ||
        fail "weston's output does not show the whole About window (output.ppm, own.ppm)"
    read -r outer_x outer_y <<<"$(output_frame "$shown_x" "$shown_y" "$client_w" "$client_h")"
    # Weston places it itself, and tells Xwayland another place: what X clients (the
    # program, and through it the accessibility bus) take for its place is off by that.
    note "NOT CHECKED: weston shows the About window's inside at $shown_x,$shown_y, its frame's" \
        "corner at $outer_x,$outer_y (designed $about_corner); its X window is at $client_x,$client_y"

    note "modal: the exercise window takes no click, the memo the keys"
    app_win=$main_win
    click_center Button1
    app_win=$about_win
    first_memo_line='Программа предназначена для '
    xdotool type --delay "$lib_key_delay" abc || fail "xdotool type failed"
    expect_focused_text "abc$first_memo_line"
    shot_of "$main_win" "$lib_work/blocked.ppm"
    app_win=$main_win
    [ "$(control_hash "$lib_work/blocked.ppm" Label13)" = "$label13_start" ] ||
        fail "the click on Проверить reached the exercise window while the About window was open"

    note "a click on the exercise window through weston's pointer"
    app_win=$main_win client_geometry
    output_click $((client_x + client_w - 40)) $((client_y + client_h - 20))
    sleep 0.5
    shown_on_output "$about_win" anywhere ||
        fail "the About window is not shown whole above the exercise window after the click"
    focus=$(xdotool getwindowfocus 2>/dev/null)
    stacked_above "$about_win" "$main_win" && order="the About window above" ||
        order="the exercise window above"
    note "after it: X's input focus on $(printf '0x%x' "$focus"), weston's X stacking $order"
    note "keys typed reach the memo still"
    app_win=$about_win
    xdotool type --delay "$lib_key_delay" def || fail "xdotool type failed"
    expect_focused_text "abc${first_memo_line}def"

    note "weston's close button closes it, the program runs on"
    close_by_frame "$shown_x" "$shown_y" "$client_w"
    wait_for "$lib_timeout" "the About window to close" about_gone
    app_running || fail "the program ended with the About window"
    app_win=$main_win
    ;;
*)
    fail "no behaviour '$behaviour' (window, check or about)"
    ;;
esac

note "weston's close button ends the program"
app_win=$main_win client_geometry
close_by_frame "$client_x" "$client_y" "$client_w"
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
note "passed"
