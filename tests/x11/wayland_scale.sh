# The marks natively on Wayland at an output scale of 2, as sharp as the text: weston nested
# on an X server of its own (started here, large enough for a window at twice its size),
# once at a scale of 1 and once at 2. Each time the seven right answers are typed and
# "Проверить" clicked, and the mark areas are taken from a capture of weston's output. At
# 2 the window's surfaces are drawn at twice the resolution (wl_surface.set_buffer_scale(2)
# in the protocol trace), as its text is, and so is each check mark: in the background and
# the green alone, nothing smoothed or blurred (a compositor that scales a picture of half
# the resolution up blends the two at every edge); not the mark of scale 1 with each pixel
# doubled; and on the same place as that mark, only finer.
# Usage: bash wayland_scale.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
xserver_stop
xserver_start 2400x1600 || fail "no X server of 2400x1600"
app_init "$1"
command -v weston >/dev/null || fail "weston is not installed (scripts/setup.sh lists the packages)"
python=$(atspi_python)
screen_reader_on
read_fields_over_atspi
script_cleanup() {
    weston_stop "$1"
    xserver_stop
}
weston_size=1100x700
read -r _ main_size <<<"$(window_design "$lib_main_layout")"

_frame_shows() {
    import -window "$weston_win" -depth 8 "ppm:$lib_work/output.ppm" &&
        "$python" "$(dirname "$0")/wayland_frame.py" "$lib_work/output.ppm" "${main_size%x*}" \
            "$scale" >"$lib_work/frame.txt" 2>&1
}

# park_pointer: weston's pointer, which it draws into the captures, to the bottom right
# corner of its output, where nothing of the program's lies.
park_pointer() {
    xdotool mousemove --window "$weston_win" $((${weston_size%x*} * scale - 1)) \
        $((${weston_size#*x} * scale - 1)) || fail "xdotool could not move the pointer"
}

# at_scale_click NAME DX DY: a click DX, DY layout pixels into the control, in weston's output
# at the current scale.
at_scale_click() {
    control_rect "$1"
    xdotool mousemove --window "$weston_win" $((crop_x + scale * (form_x + ctl_x + $2))) \
        $((crop_y + scale * (form_y + ctl_y + $3))) click 1 || fail "xdotool could not click $1"
}

# _marks_green: a capture in which every mark area shows green, the same as the one before;
# each area is then in $lib_work/SCALE-NAME.ppm.
_marks_green() {
    local name ink
    import -window "$weston_win" -depth 8 "ppm:$lib_work/output.ppm" || return 1
    cmp -s "$lib_work/output.ppm" "$lib_work/output.prev" || {
        mv "$lib_work/output.ppm" "$lib_work/output.prev"
        return 1
    }
    for name in $marks; do
        control_rect "$name"
        convert "$lib_work/output.ppm" -crop "$((scale * ctl_w))x$((scale * ctl_h))+$((
            crop_x + scale * (form_x + ctl_x)))+$((crop_y + scale * (form_y + ctl_y)))" \
            +repage -depth 8 "ppm:$lib_work/$scale-$name.ppm"
        ink=$(region_colors "$lib_work/$scale-$name.ppm" 0 0 $((scale * ctl_w)) $((scale * ctl_h)) |
            awk -v green="$green" '$2 == green { print $1 }')
        [ "${ink:-0}" -gt 0 ] || return 1
    done
}

# checked_at SCALE: the program on weston at that scale, the answers typed and checked, the
# mark areas kept.
checked_at() {
    scale=$1
    weston_start --nested "$weston_size" "$scale"
    WAYLAND_DISPLAY=wayland-naborium XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland \
        WAYLAND_DEBUG=1 DISPLAY= app_start
    park_pointer
    local w h
    wait_for "$lib_timeout" "the exercise window framed in weston's output" _frame_shows
    read -r crop_x crop_y w h <"$lib_work/frame.txt"
    [ "${w}x$h" = "$((scale * ${main_size%x*}))x$((scale * ${main_size#*x}))" ] ||
        fail "at a scale of $scale the exercise window's inside is ${w}x$h, designed $main_size"
    if [ "$scale" -eq 1 ]; then
        app_win=$weston_win lib_crop="$crop_x $crop_y $w $h"
        read -r form_x form_y _ <<<"$(form_origin)"
        lib_crop=""
    fi
    note "scale $scale: the window at $crop_x,$crop_y in weston's output, ${w}x$h"
    local field
    for field in "${answer_fields[@]}"; do
        at_scale_click "$field" 10 $((ctl_h / 2))
        key End shift+Home
        type_text "${right_answer[$field]}"
    done
    control_rect Button1
    at_scale_click Button1 $((ctl_w / 2)) $((ctl_h / 2))
    park_pointer
    rm -f "$lib_work/output.prev"
    wait_for "$lib_timeout" "green in every mark area at a scale of $scale" _marks_green
    cp "$lib_work/app.log" "$lib_work/trace-$scale.log"
    app_stop
    weston_stop
}

# colours_of FILE: each pixel's colour, "R,G,B" a line, row by row.
colours_of() {
    convert "$1" -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p'
}

checked_at 1
bg=$(pixel "$lib_work/1-Image1.ppm" 1 1)
checked_at 2

note "the window drawn at twice the resolution"
main_surface=$(sed -n 's/.* -> \(wl_surface@[0-9]*\)\.set_buffer_scale(2)$/\1/p' "$lib_work/trace-2.log" | head -n 1)
[ -n "$main_surface" ] || fail "at a scale of 2 no surface of the program is drawn at twice the resolution"

note "each check mark in two colours, finer than at 1, on the same place"
for name in $marks; do
    control_rect "$name"
    colours=$(region_colors "$lib_work/2-$name.ppm" 0 0 $((2 * ctl_w)) $((2 * ctl_h)) | awk '{print $2}' | sort | tr '\n' ' ')
    [ "$colours" = "$(printf '%s\n' "$bg" "$green" | sort | tr '\n' ' ')" ] ||
        fail "$name at a scale of 2 shows $colours, not the background and green alone"
    convert "$lib_work/1-$name.ppm" -sample 200% -depth 8 "ppm:$lib_work/1-$name-doubled.ppm"
    cmp -s "$lib_work/1-$name-doubled.ppm" "$lib_work/2-$name.ppm" &&
        fail "$name at a scale of 2 is the mark of scale 1 with each pixel doubled"
    # Green pixels in each, and in both: the fine mark covers the doubled one but at its edges.
    read -r fine doubled both <<<"$(paste -d' ' <(colours_of "$lib_work/2-$name.ppm") \
        <(colours_of "$lib_work/1-$name-doubled.ppm") | awk -v green="$green" '
            { a = $1 == green; b = $2 == green; f += a; d += b; o += a && b }
            END { print f, d, o }')"
    note "$name: $fine green pixels at 2, $doubled at 1 doubled, $both in both"
    [ $((both * 10)) -ge $((fine * 8)) ] && [ $((both * 10)) -ge $((doubled * 8)) ] ||
        fail "$name at a scale of 2 does not lie where it lies at 1 ($fine, $doubled, $both in both)"
done
note "passed"
