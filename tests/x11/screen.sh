# The screen: where the program's windows and controls are, what their pixels show, and
# clicks into them. Sourced by lib.sh.
#
# Coordinates: "client" coordinates are those of the program's X window (the inside of the
# frame, menu bar included); "form" coordinates are those of the window's layout, below the
# menu bar. form_origin finds where the layout's origin lies by looking for Edit1's box on
# the screen, so the menu bar's real height is measured, never assumed; the origin found is
# the window's, which the helpers that click or crop by the layout ask for (window_origin). Where a window and
# its controls are designed to be is read from the layout files the program is built from
# (resources/unit1.ui, the exercise window, and unit2.ui, the About window).
#
# Screenshots are taken of the program's window only (import -window), as raw PPM so that
# two captures of the same pixels are byte-identical.
#
# Where the program's window is a part of app_win, as under a compositor nested in an X
# window (weston_start --nested), lib_crop is "X Y W H", that part in app_win: the captures,
# the client geometry and the clicks are then of that part.
lib_crop=""

lib_main_layout=$(dirname "${BASH_SOURCE[0]}")/../../resources/unit1.ui
lib_about_layout=$(dirname "${BASH_SOURCE[0]}")/../../resources/unit2.ui

# client_geometry: sets client_x, client_y, client_w, client_h (screen position and size
# of the program's window, the inside of the frame).
client_geometry() {
    local info crop_x crop_y
    info=$(xwininfo -id "$app_win")
    client_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    client_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    client_w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    client_h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
    if [ -n "$lib_crop" ]; then
        read -r crop_x crop_y client_w client_h <<<"$lib_crop"
        client_x=$((client_x + crop_x)) client_y=$((client_y + crop_y))
    fi
}

# frame_extents: sets frame_left, frame_right, frame_top, frame_bottom.
frame_extents() {
    local values
    values=$(xprop -id "$app_win" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    [ -n "$values" ] || fail "the window manager sets no _NET_FRAME_EXTENTS"
    IFS=, read -r frame_left frame_right frame_top frame_bottom <<<"$values"
}

# shot FILE: captures the program's window (client coordinates) as raw PPM.
shot() {
    if [ -n "$lib_crop" ]; then
        local x y w h
        read -r x y w h <<<"$lib_crop"
        import -window "$app_win" ppm:- | convert - -crop "${w}x$h+$x+$y" +repage "ppm:$1" ||
            fail "could not capture the window"
        return 0
    fi
    import -window "$app_win" "ppm:$1" || fail "could not capture the window"
}

# region_colors FILE X Y W H: the colours of a region, one "COUNT R,G,B" a line.
region_colors() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 -format %c histogram:info:- |
        sed -n 's/^ *\([0-9]*\): *(\([0-9]*\), *\([0-9]*\), *\([0-9]*\)).*/\1 \2,\3,\4/p'
}

# pixel FILE X Y: the colour "R,G,B" of one pixel.
pixel() {
    region_colors "$1" "$2" "$3" 1 1 | cut -d' ' -f2
}

# region_hash FILE X Y W H: a digest of a region's pixels, for before/after comparisons.
region_hash() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# form_origin [frame]: finds the layout's origin in client coordinates from Edit1 (its
# rectangle in the layout): down a column inside Edit1 and right of the labels above it, the
# field is the first run of rows as many as its height, give or take two, that differ from
# the window's background (a menu bar drawn in a colour of its own, as on Windows, is a
# shorter run). With "frame", Edit1 may be filled with the window's own colour, as in a
# contrast theme, where only its frame tells it: the field is the first row that differs
# from the background with the row one field height below it differing too (its top and
# bottom edge; the menu bar's lower edge has the background there). Prints "X Y BG", the
# origin and the window's background, and keeps them as app_win's.
form_origin() {
    local file=$lib_work/origin.ppm column bg rows edit_x edit_y edit_h form_x form_y
    control_rect Edit1
    edit_x=$ctl_x edit_y=$ctl_y edit_h=$ctl_h column=$((ctl_x + ctl_w - 12))
    client_geometry
    shot "$file"
    bg=$(pixel "$file" $((client_w - 3)) $((client_h - 3)))
    rows=$(convert "$file" -crop "1x200+${column}+0" +repage -depth 8 txt:- |
        sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2,\3,\4/p')
    if [ "${1:-}" = frame ]; then
        form_y=$(awk -v bg="$bg" -v y="$edit_y" -v h="$edit_h" '
            { colour[$1] = $2 }
            END { for (r = 1; r + h - 1 < NR; r++)
                      if (colour[r] != bg && colour[r - 1] == bg && colour[r + h - 1] != bg) { print r - y; exit } }' <<<"$rows")
    else
        form_y=$(awk -v bg="$bg" -v y="$edit_y" -v h="$edit_h" '
            $2 != bg { if (start < 0) start = $1; next }
            { if (start >= 0 && $1 - start >= h - 2 && $1 - start <= h + 2) { print start - y; exit } start = -1 }
            BEGIN { start = -1 }' <<<"$rows")
    fi
    [ -n "$form_y" ] || fail "could not find Edit1 on the screen (background $bg)"
    local cols
    cols=$(convert "$file" -crop "40x1+0+$((form_y + edit_y + edit_h / 2))" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2,\3,\4/p')
    form_x=$(awk -v bg="$bg" -v x="$edit_x" '$2 != bg { print $1 - x; exit }' <<<"$cols")
    [ -n "$form_x" ] || fail "could not find Edit1's left edge on the screen"
    echo "$form_x $form_y $bg" | tee "$lib_work/origin.$app_win"
}

# window_origin: "X Y BG" of app_win's layout, as form_origin (or about_origin) found it,
# found now if it has not been.
window_origin() {
    if [ -s "$lib_work/origin.$app_win" ]; then
        cat "$lib_work/origin.$app_win"
    else
        form_origin
    fi
}

# about_origin: where the About window's layout begins in app_win, the About window, and
# keeps it as the window's: at 0,0, or inside the frame that Wine draws itself around a
# window that cannot be resized, in the X window around the designed inside: borders alike
# left, right and below, and a caption above. Prints "BORDER CAPTION", both 0 without such
# a frame.
about_origin() {
    local border=0 caption=0 size width height
    client_geometry
    read -r _ size <<<"$(window_design "$lib_about_layout")"
    width=${size%x*} height=${size#*x}
    if [ "${client_w}x$client_h" != "$size" ]; then
        border=$(((client_w - width) / 2))
        caption=$((client_h - height - border))
    fi
    echo "$border $caption -" >"$lib_work/origin.$app_win"
    echo "$border $caption"
}



# control_shot_rect NAME [LAYOUT]: like control_rect, but in client coordinates of app_win
# (for the screenshots).
control_shot_rect() {
    local x y
    read -r x y _ <<<"$(window_origin)"
    control_rect "$1" "${2:-}"
    ctl_x=$((x + ctl_x))
    ctl_y=$((y + ctl_y))
}

# control_hash FILE NAME, control_colors FILE NAME: region_hash and region_colors of a
# control's rectangle in a screenshot.
control_hash() {
    control_shot_rect "$2"
    region_hash "$1" "$ctl_x" "$ctl_y" "$ctl_w" "$ctl_h"
}

control_colors() {
    control_shot_rect "$2"
    region_colors "$1" "$ctl_x" "$ctl_y" "$ctl_w" "$ctl_h"
}

# control_pixels FILE NAME: every pixel of the control's rectangle, one "X Y R,G,B" a line,
# X and Y from the control's top-left corner.
control_pixels() {
    control_shot_rect "$2"
    convert "$1" -crop "${ctl_w}x${ctl_h}+${ctl_x}+${ctl_y}" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3,\4,\5/p'
}

# control_rect NAME [LAYOUT]: sets ctl_x, ctl_y, ctl_w, ctl_h to the control's place in
# the layout (the exercise window's unless LAYOUT names another file).
control_rect() {
    local values layout=${2:-$lib_main_layout}
    values=$(awk -v name="name=\"$1\"" '
        index($0, name) { found = 1 }
        found && /<(x|y|width|height)>/ { gsub(/[^0-9]/, ""); printf "%s ", $0; n++ }
        n == 4 { exit }' "$layout")
    read -r ctl_x ctl_y ctl_w ctl_h <<<"$values"
    [ -n "$ctl_h" ] || fail "no control $1 in $layout"
}

# window_design LAYOUT: prints "X,Y WxH", the frame's outer corner on the screen and the
# inside of the frame, as the layout file has the window.
window_design() {
    local values corner size
    values=$(awk '
        /<(x|y|width|height)>/ && n < 4 { v = $0; gsub(/[^0-9]/, "", v); size[n++] = v }
        /name="screenPos"/ { pos = 1 }
        pos && /<(x|y)>/ { v = $0; gsub(/[^0-9]/, "", v); corner[m++] = v; if (m == 2) exit }
        END { print corner[0] "," corner[1], size[2] "x" size[3] }' "$1")
    read -r corner size <<<"$values"
    [[ $corner == [0-9]*,[0-9]* && $size == [0-9]*x[0-9]* ]] ||
        fail "no window's place and size in $1"
    echo "$corner $size"
}

# click_form X Y: a left click at layout coordinates.
click_form() {
    local x y crop_x=0 crop_y=0
    read -r x y _ <<<"$(window_origin)"
    [ -z "$lib_crop" ] || read -r crop_x crop_y _ <<<"$lib_crop"
    xdotool mousemove --window "$app_win" $((crop_x + x + $1)) $((crop_y + y + $2)) click 1 \
        || fail "xdotool could not click at $1,$2"
}

# click_control NAME: a left click 10 pixels in from the control's left edge, half-way
# down (in a field that is inside the text, near its start).
click_control() {
    control_rect "$1"
    click_form $((ctl_x + 10)) $((ctl_y + ctl_h / 2))
}

# click_center NAME: a left click in the middle of the control.
click_center() {
    control_rect "$1"
    click_form $((ctl_x + ctl_w / 2)) $((ctl_y + ctl_h / 2))
}

# label_area NAME: where a label's text may put ink in a shot: area_x and area_w, from 4
# pixels left of its designed left edge to 40 right of its designed width, in its designed
# rows (ctl_y, ctl_h; none of the labels has another control there).
label_area() {
    control_shot_rect "$1"
    area_x=$((ctl_x - 4)) area_w=$((ctl_w + 44))
}

# label_ink FILE NAME: where the label's text puts ink, as "LEFT RIGHT", the first and the
# last column that differ from the window's background, counted from the label's designed
# left edge, looked for in its label_area.
label_ink() {
    local bg
    read -r _ _ bg <<<"$(window_origin)"
    label_area "$2"
    convert "$1" -crop "${area_w}x${ctl_h}+${area_x}+${ctl_y}" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2,\3,\4/p' |
        awk -v bg="$bg" -v shift=4 '
            $2 != bg { if (left == "" || $1 < left) left = $1; if ($1 > right) right = $1 }
            END { if (left == "") print "none"; else print left - shift, right - shift }'
}

# ink_contrast FILE X Y W H RATIO: a text or a mark in a region of a shot against what lies
# behind it, the region's commonest colour. Prints "PIXELS CONTRAST GROUND INK": how many
# pixels stand out from the ground by RATIO (contrast as the accessibility guidelines define
# it), the ground's colour, and the ink with its contrast to the ground: of the colours on
# 20 pixels or more, the farthest from the ground (fewer are an edge's smoothing or a caret).
ink_contrast() {
    region_colors "$1" "$2" "$3" "$4" "$5" | sort -rn | awk -v ratio="$6" '
        function linear(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
        function luminance(rgb,  p) {
            split(rgb, p, ",")
            return 0.2126 * linear(p[1]) + 0.7152 * linear(p[2]) + 0.0722 * linear(p[3])
        }
        NR == 1 { ground = $2; g = luminance(ground); ink = ground; best = 1 }
        {
            l = luminance($2)
            r = l > g ? (l + 0.05) / (g + 0.05) : (g + 0.05) / (l + 0.05)
            if (r >= ratio) pixels += $1
            if ($1 >= 20 && r > best) { best = r; ink = $2 }
        }
        END { printf "%d %.2f %s %s\n", pixels, best, ground, ink }'
}
