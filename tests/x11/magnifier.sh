# Where the program tells assistive technology things are, against where the screen shows
# them, as a magnifier that follows the caret and a screen reader's mouse review ask
# (extents_client.py): the window against its X window, Edit1 against its box on the
# screen, both in the screen's pixels; after typing past Edit1's width, the caret's
# character inside the field, where the caret is drawn; after Home, the first character at
# the field's left edge; the control at the middle of a mark and of Edit6; and a
# caret-moved event for every key that moves the caret, and for a paste.
# At 100 %, and with Qt scaling the program by 1.5 and 2 where its Qt converts to the
# screen's pixels (NABORIUM_STATIC_QT=1, the static Qt with its bridge mended): Debian's
# Qt 6.4 hands the bus Qt's own device independent pixels.
# Usage: bash magnifier.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
x11_init "$1"

python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
screen_reader_on

scales="1"
[ "${NABORIUM_STATIC_QT:-}" = 1 ] && scales="1 1.5 2"

# scaled N: N layout pixels at the current scale, in the screen's pixels.
scaled() {
    awk -v n="$1" -v s="$scale" 'BEGIN { printf "%d\n", n * s + 0.5 }'
}

# near WHAT GOT WANT SLACK: GOT is WANT give or take SLACK pixels.
near() {
    [ "$2" -ge $(($3 - $4)) ] && [ "$2" -le $(($3 + $4)) ] ||
        fail "at scale $scale, $1 is $2, the screen shows $3 (give or take $4)"
}

# ask COMMAND [ARGUMENT...]: the client's answer to one command (extents_client.py).
ask() {
    local IFS=$'\t' reply
    echo "$*" >&5
    IFS= read -r -t 30 -u 6 reply || fail "the AT-SPI client did not answer '$*'"
    echo "$reply"
}

# edit1_box SHOT: "X Y W H" of Edit1's box in the shot (client coordinates), found as
# form_origin finds it, at the current scale: down a column inside it, the first run of
# rows that differ from the window's background as many as its scaled height, give or
# take three; along its middle row, the first column that differs.
edit1_box() {
    local bg column top left h w
    control_rect Edit1
    column=$(scaled $((ctl_x + ctl_w - 12))) h=$(scaled "$ctl_h") w=$(scaled "$ctl_w")
    bg=$(pixel "$1" 3 $(($(identify -format %h "$1") - 3)))
    top=$(convert "$1" -crop "1x$(scaled 200)+${column}+0" +repage -depth 8 txt:- |
        sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2,\3,\4/p' |
        awk -v bg="$bg" -v h="$h" '
            $2 != bg { if (start < 0) start = $1; next }
            { if (start >= 0 && $1 - start >= h - 3 && $1 - start <= h + 3) { print start; exit } start = -1 }
            BEGIN { start = -1 }')
    [ -n "$top" ] || fail "at scale $scale, could not find Edit1 on the screen"
    left=$(convert "$1" -crop "$(scaled 40)x1+0+$((top + h / 2))" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2,\3,\4/p' |
        awk -v bg="$bg" '$2 != bg { print $1; exit }')
    [ -n "$left" ] || fail "at scale $scale, could not find Edit1's left edge"
    echo "$left $top $w $h"
}

# rightmost_ink SHOT X Y W H: the last column of the region (counted from X) with a pixel
# that is not the region's commonest colour, the field's ground.
rightmost_ink() {
    local ground
    ground=$(region_colors "$1" "$2" "$3" "$4" "$5" | sort -rn | head -1 | cut -d' ' -f2)
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2,\3,\4/p' |
        awk -v ground="$ground" '$2 != ground && $1 > right { right = $1 } END { print right + 0 }'
}

# moves_end_at WHAT OFFSET: the caret-moved events since the last look came, the last at OFFSET.
moves_end_at() {
    local told
    told=$(ask moves 'Задание 1')
    [ "$told" != - ] || fail "at scale $scale, no caret-moved event after $1"
    [ "${told##*,}" = "$2" ] || fail "at scale $scale, after $1 the caret-moved events told $told, not ending at $2"
}

# control_middle NAME: "X Y" of the middle of a control of the exercise window on the
# screen, from its place in the layout, at the current scale.
control_middle() {
    control_rect "$1"
    echo "$((client_x + form_left + $(scaled $((ctl_x + ctl_w / 2))))) $((client_y + form_top + $(scaled $((ctl_y + ctl_h / 2)))))"
}

# The name the layout gives a control.
accessible_name() {
    awk -v name="name=\"$1\"" '
        index($0, name) { found = 1 }
        found && /<string/ { sub(/.*<string[^>]*>/, ""); sub(/<\/string>.*/, ""); print; exit }' "$x11_layout_file"
}

typed=$(printf 'a%.0s' $(seq 126))
set_layout us
for scale in $scales; do
    note "at scale $scale"
    QT_SCALE_FACTOR=$scale app_start
    app_wait_window 'Набориум'
    client_geometry
    rm -f "$x11_work/to" "$x11_work/from"
    mkfifo "$x11_work/to" "$x11_work/from"
    "$python" "$(dirname "$0")/extents_client.py" "$app_pid" <"$x11_work/to" >"$x11_work/from" &
    client_pid=$!
    exec 5>"$x11_work/to" 6<"$x11_work/from"
    IFS= read -r -t 30 -u 6 line && [ "$line" = ready ] || fail "the AT-SPI client did not start"

    read -r x y w h <<<"$(ask window)"
    note "window: bus $x,$y ${w}x$h, X $client_x,$client_y ${client_w}x$client_h"
    near "the window's left edge" "$x" "$client_x" 1
    near "the window's top edge" "$y" "$client_y" 1
    near "the window's width" "$w" "$client_w" 1
    near "the window's height" "$h" "$client_h" 1

    shot "$x11_work/start.ppm"
    read -r ex ey ew eh <<<"$(edit1_box "$x11_work/start.ppm")"
    control_rect Edit1
    form_left=$((ex - $(scaled "$ctl_x"))) form_top=$((ey - $(scaled "$ctl_y")))
    ex=$((client_x + ex)) ey=$((client_y + ey))
    read -r x y w h <<<"$(ask control 'Задание 1')"
    note "Edit1: bus $x,$y ${w}x$h, screen $ex,$ey ${ew}x$eh"
    near "Edit1's left edge" "$x" "$ex" 2
    near "Edit1's top edge" "$y" "$ey" 2
    near "Edit1's width" "$w" "$ew" 2
    near "Edit1's height" "$h" "$eh" 2

    note "typing ${#typed} letters into Edit1, past its width"
    xdotool mousemove $((ex + $(scaled 10))) $((ey + eh / 2)) click 1 || fail "xdotool could not click"
    ask moves 'Задание 1' >/dev/null
    xdotool type --delay "$x11_key_delay" "$typed" || fail "xdotool could not type"
    caret=$(ask caret 'Задание 1')
    [ "$caret" = "${#typed}" ] || fail "at scale $scale, the caret is at $caret after typing ${#typed} letters"
    moves_end_at typing "${#typed}"
    read -r x y w h <<<"$(ask char 'Задание 1' $((caret - 1)))"
    shot "$x11_work/typed.ppm"
    # Inside the frame; the caret is the last thing drawn, when it shows, just after the
    # last letter otherwise.
    border=$(scaled 3)
    ink=$(rightmost_ink "$x11_work/typed.ppm" $((ex - client_x + border)) $((ey - client_y + border)) \
        $((ew - 2 * border)) $((eh - 2 * border)))
    ink=$((ex + border + ink))
    note "the caret's character: bus $x,$y ${w}x$h; Edit1 $ex..$((ex + ew)), ink to $ink"
    [ "$x" -ge "$ex" ] && [ $((x + w)) -le $((ex + ew)) ] ||
        fail "at scale $scale, the caret's character at $x..$((x + w)) is outside Edit1 ($ex..$((ex + ew)))"
    [ "$y" -ge "$ey" ] && [ $((y + h)) -le $((ey + eh)) ] ||
        fail "at scale $scale, the caret's character at $y..$((y + h)) is outside Edit1's rows ($ey..$((ey + eh)))"
    near "the caret's character's right edge" $((x + w)) "$ink" $(scaled 3)

    key Left Left
    moves_end_at "Left Left" $((caret - 2))
    key Right
    moves_end_at Right $((caret - 1))
    key Home
    moves_end_at Home 0
    read -r x y w h <<<"$(ask char 'Задание 1' 0)"
    note "after Home, the first character: bus $x,$y ${w}x$h; Edit1 from $ex"
    near "the first character's left edge" "$x" $((ex + $(scaled 4))) $(scaled 3)
    key End
    moves_end_at End "$caret"
    printf 'xyz' | xclip -i -selection clipboard -loops 1 &
    sleep 0.3
    key ctrl+v
    wait $! 2>/dev/null
    moves_end_at "a paste" $((caret + 3))

    for name in Image1 Edit6; do
        read -r px py <<<"$(control_middle "$name")"
        found=$(ask at "$px" "$py")
        note "at the middle of $name ($px,$py): ${found//$'\t'/ }"
        [ "${found#*$'\t'}" = "$(accessible_name "$name")" ] ||
            fail "at scale $scale, the control at the middle of $name is '${found//$'\t'/ }'"
    done

    exec 5>&- 6<&-
    wait "$client_pid" || fail "the AT-SPI client failed"
    app_close
done
