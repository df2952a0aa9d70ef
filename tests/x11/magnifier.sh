# Where the program tells assistive technology things are, against where the screen shows
# them, as a magnifier that follows the caret and a screen reader's mouse review ask
# (extents_client.py): the window against its X window, Edit1 against its box on the
# screen, both in the screen's pixels; after typing past Edit1's width, the caret's
# character inside the field, where the caret is drawn; the box after the last character
# (where the caret stands in an empty field and after typing, and in the About window's
# memo after ctrl+End) at the caret drawn, found as what blinks; after Home, the first character at the field's
# left edge; the control at the middle of a mark and of Edit6; and a
# caret-moved event for every key that moves the caret, and for a paste.
# At 100 %, and with Qt scaling the program by 1.5 and 2 where its Qt converts to the
# screen's pixels (NABORIUM_STATIC_QT=1, the static Qt with its bridge mended): Debian's
# Qt 6.4 hands the bus Qt's own device independent pixels.
# Usage: bash magnifier.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"

python=$(atspi_python)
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

# caret_drawn X Y W H: "LEFT TOP RIGHT BOTTOM" on the screen of the caret drawn in a region
# of the program's window (client coordinates), a text box's inside. The caret blinks and
# nothing else there changes: it is what differs between a shot and a later one, shots
# taken a fifth of a second apart for up to three seconds.
caret_drawn() {
    local i found= l t r b
    shot "$lib_work/caret0.ppm"
    for i in $(seq 15); do
        sleep 0.2
        shot "$lib_work/caret1.ppm"
        found=$(convert "$lib_work/caret0.ppm" "$lib_work/caret1.ppm" -compose difference -composite \
            -crop "${3}x${4}+${1}+${2}" +repage -depth 8 txt:- |
            sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4 \5/p' |
            awk '$3 + $4 + $5 > 0 {
                     if (n++ == 0) { l = r = $1; t = b = $2 }
                     if ($1 < l) l = $1; if ($1 > r) r = $1; if ($2 < t) t = $2; if ($2 > b) b = $2 }
                 END { if (n) print l, t, r, b }')
        [ -n "$found" ] && break
    done
    [ -n "$found" ] || fail "at scale $scale, no caret blinks in the region $*"
    read -r l t r b <<<"$found"
    echo "$((client_x + $1 + l)) $((client_y + $2 + t)) $((client_x + $1 + r)) $((client_y + $2 + b))"
}

# caret_box_is WHAT BUS-BOX CARET: the box the bus gives after the last character ("X Y W
# H") is the caret drawn, as caret_drawn found it ("LEFT TOP RIGHT BOTTOM"), give or take
# a pixel and the scale's rounding.
caret_box_is() {
    local x y w h left top right bottom slack
    read -r x y w h <<<"$2"
    read -r left top right bottom <<<"$3"
    note "$1: bus $x,$y ${w}x$h; the caret drawn at $left..$right, rows $top..$bottom"
    slack=$(($(scaled 1) + 1))
    near "$1's left edge" "$x" "$left" "$slack"
    near "$1's right edge" $((x + w - 1)) "$right" "$slack"
    near "$1's top edge" "$y" "$top" "$slack"
    near "$1's bottom edge" $((y + h - 1)) "$bottom" "$slack"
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
        found && /<string/ { sub(/.*<string[^>]*>/, ""); sub(/<\/string>.*/, ""); print; exit }' "$lib_main_layout"
}

typed=$(printf 'a%.0s' $(seq 126))
set_layout us
for scale in $scales; do
    note "at scale $scale"
    QT_SCALE_FACTOR=$scale app_start
    app_wait_window 'Набориум'
    client_geometry
    rm -f "$lib_work/to" "$lib_work/from"
    mkfifo "$lib_work/to" "$lib_work/from"
    "$python" "$(dirname "$0")/extents_client.py" "$app_pid" <"$lib_work/to" >"$lib_work/from" &
    client_pid=$!
    exec 5>"$lib_work/to" 6<"$lib_work/from"
    IFS= read -r -t 30 -u 6 line && [ "$line" = ready ] || fail "the AT-SPI client did not start"

    read -r x y w h <<<"$(ask window)"
    note "window: bus $x,$y ${w}x$h, X $client_x,$client_y ${client_w}x$client_h"
    near "the window's left edge" "$x" "$client_x" 1
    near "the window's top edge" "$y" "$client_y" 1
    near "the window's width" "$w" "$client_w" 1
    near "the window's height" "$h" "$client_h" 1

    shot "$lib_work/start.ppm"
    read -r ex ey ew eh <<<"$(edit1_box "$lib_work/start.ppm")"
    control_rect Edit1
    form_left=$((ex - $(scaled "$ctl_x"))) form_top=$((ey - $(scaled "$ctl_y")))
    ex=$((client_x + ex)) ey=$((client_y + ey))
    read -r x y w h <<<"$(ask control 'Задание 1')"
    note "Edit1: bus $x,$y ${w}x$h, screen $ex,$ey ${ew}x$eh"
    near "Edit1's left edge" "$x" "$ex" 2
    near "Edit1's top edge" "$y" "$ey" 2
    near "Edit1's width" "$w" "$ew" 2
    near "Edit1's height" "$h" "$eh" 2

    border=$(scaled 3)
    inside="$((ex - client_x + border)) $((ey - client_y + border)) $((ew - 2 * border)) $((eh - 2 * border))"
    xdotool mousemove $((ex + $(scaled 10))) $((ey + eh / 2)) click 1 || fail "xdotool could not click"
    ask moves 'Задание 1' >/dev/null
    [ "$(ask count 'Задание 1')" = 0 ] || fail "at scale $scale, Edit1 is not empty at start"
    # shellcheck disable=SC2086
    caret_box_is "the box in empty Edit1" "$(ask char 'Задание 1' 0)" "$(caret_drawn $inside)"

    note "typing ${#typed} letters into Edit1, past its width"
    xdotool type --delay "$lib_key_delay" "$typed" || fail "xdotool could not type"
    caret=$(ask caret 'Задание 1')
    [ "$caret" = "${#typed}" ] || fail "at scale $scale, the caret is at $caret after typing ${#typed} letters"
    moves_end_at typing "${#typed}"
    read -r x y w h <<<"$(ask char 'Задание 1' $((caret - 1)))"
    shot "$lib_work/typed.ppm"
    # Inside the frame; the caret is the last thing drawn, when it shows, just after the
    # last letter otherwise.
    ink=$(rightmost_ink "$lib_work/typed.ppm" $((ex - client_x + border)) $((ey - client_y + border)) \
        $((ew - 2 * border)) $((eh - 2 * border)))
    ink=$((ex + border + ink))
    note "the caret's character: bus $x,$y ${w}x$h; Edit1 $ex..$((ex + ew)), ink to $ink"
    [ "$x" -ge "$ex" ] && [ $((x + w)) -le $((ex + ew)) ] ||
        fail "at scale $scale, the caret's character at $x..$((x + w)) is outside Edit1 ($ex..$((ex + ew)))"
    [ "$y" -ge "$ey" ] && [ $((y + h)) -le $((ey + eh)) ] ||
        fail "at scale $scale, the caret's character at $y..$((y + h)) is outside Edit1's rows ($ey..$((ey + eh)))"
    near "the caret's character's right edge" $((x + w)) "$ink" $(scaled 3)
    [ "$(ask count 'Задание 1')" = "$caret" ] || fail "at scale $scale, the caret is not after the last letter"
    # shellcheck disable=SC2086
    caret_box_is "the box after the last letter" "$(ask char 'Задание 1' "$caret")" "$(caret_drawn $inside)"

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

    note "the About window's memo, its caret after the last character"
    main_win=$app_win
    xdotool mousemove --window "$app_win" $(scaled 30) $((form_top / 2)) click 1 ||
        fail "xdotool could not click the menu bar"
    app_wait_window 'О программе'
    client_geometry
    key ctrl+End
    count=$(ask count 'Описание программы')
    [ "$(ask caret 'Описание программы')" = "$count" ] ||
        fail "at scale $scale, ctrl+End left the memo's caret before its end"
    control_rect Memo1 "$lib_about_layout"
    # shellcheck disable=SC2046
    caret_box_is "the memo's box after its last character" "$(ask char 'Описание программы' "$count")" \
        "$(caret_drawn $(scaled $((ctl_x + 3))) $(scaled $((ctl_y + 3))) $(scaled $((ctl_w - 6))) $(scaled $((ctl_h - 6))))"
    close_window "$app_win" "the About window"
    wait_for "$lib_timeout" "the About window to close" about_gone
    app_win=$main_win

    exec 5>&- 6<&-
    wait "$client_pid" || fail "the AT-SPI client failed"
    app_close
done
