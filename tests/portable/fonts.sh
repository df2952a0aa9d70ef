# The layout's Arial on machines with other fonts than this one's: the program started on
# the X server with a font configuration of the test's own (FONTCONFIG_FILE), which has
# none of the system's aliases, so none for Arial either. With no font at all, and with
# only DejaVu Sans, the labels come in the Liberation Sans the program carries, as wide as
# designed and pixel for pixel alike; with a Liberation Sans of the machine's own (this
# machine's fonts-liberation) as wide as designed too; a machine's own Arial (here DejaVu
# Sans under that name, which is wider, so that it shows) is used rather than the others.
# Usage: bash fonts.sh path/to/naborium
source "$(dirname "$0")/../x11/lib.sh"
app_init "$1"
set_layout us

dejavu=/usr/share/fonts/truetype/dejavu
liberation=/usr/share/fonts/truetype/liberation
for face in $dejavu/DejaVuSans.ttf $dejavu/DejaVuSans-Bold.ttf \
    $liberation/LiberationSans-Regular.ttf $liberation/LiberationSans-Bold.ttf; do
    [ -f "$face" ] || fail "no $face (fonts-dejavu-core and fonts-liberation, scripts/setup.sh and portable.sh list them)"
done

# situation NAME FACES ARIAL: a font configuration whose only directory holds FACES (files
# of this machine's); with ARIAL "arial", fontconfig names DejaVu Sans Arial as it reads it.
situation() {
    local dir=$lib_work/$1 face rename=""
    mkdir -p "$dir/fonts"
    for face in $2; do
        cp "$face" "$dir/fonts/"
    done
    [ "$3" = arial ] && rename='<match target="scan"><test name="family"><string>DejaVu Sans</string></test>
    <edit name="family" mode="assign" binding="same"><string>Arial</string></edit></match>'
    cat >"$dir/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$dir/fonts</dir>
  <cachedir>$dir/cache</cachedir>
  $rename
</fontconfig>
EOF
    echo "$dir/fonts.conf"
}

# run_in CONFIG SHOT: starts the program with that font configuration, captures its window
# once painted into SHOT, closes it through the window manager, expects status 0.
run_in() {
    FONTCONFIG_FILE=$1 app_start
    app_wait_window 'Набориум'
    note "the layout's origin and background: $(form_origin)"
    shot "$2"
    app_close
}

# labels_hash FILE: a digest of every auto-sized label's pixels, in its label_area.
labels_hash() {
    local name
    for name in $auto_sized_labels; do
        label_area "$name"
        region_hash "$1" "$area_x" "$ctl_y" "$area_w" "$ctl_h"
    done | md5sum | cut -d' ' -f1
}

note "no font at all"
run_in "$(situation none "" "")" "$lib_work/none.ppm"
labels_as_designed "$lib_work/none.ppm" >"$lib_work/labels.txt" ||
    fail "with no font: $(cat "$lib_work/labels.txt")"

note "DejaVu Sans only, and no alias for Arial"
run_in "$(situation other "$dejavu/DejaVuSans.ttf $dejavu/DejaVuSans-Bold.ttf" "")" "$lib_work/other.ppm"
labels_as_designed "$lib_work/other.ppm" >"$lib_work/labels.txt" ||
    fail "with DejaVu Sans and no alias: $(cat "$lib_work/labels.txt")"
[ "$(labels_hash "$lib_work/other.ppm")" = "$(labels_hash "$lib_work/none.ppm")" ] ||
    fail "the labels look different with DejaVu Sans installed than with no font"

note "DejaVu Sans and a Liberation Sans of the machine's own, and no alias for Arial"
run_in "$(situation liberation "$dejavu/DejaVuSans.ttf $dejavu/DejaVuSans-Bold.ttf
    $liberation/LiberationSans-Regular.ttf $liberation/LiberationSans-Bold.ttf" "")" "$lib_work/liberation.ppm"
labels_as_designed "$lib_work/liberation.ppm" >"$lib_work/labels.txt" ||
    fail "with DejaVu Sans, Liberation Sans and no alias: $(cat "$lib_work/labels.txt")"

note "a machine's own Arial"
run_in "$(situation arial "$dejavu/DejaVuSans.ttf $dejavu/DejaVuSans-Bold.ttf" arial)" "$lib_work/arial.ppm"
labels_as_designed "$lib_work/arial.ppm" >"$lib_work/labels.txt"
# "LabelN: ink from LEFT to RIGHT, designed 0 to WIDTH (…)"
wider=$(awk '$6 + 0 > $10 + 0 { n++ } END { print n + 0 }' "$lib_work/labels.txt")
count=$(wc -w <<<"$auto_sized_labels")
[ "$wider" -eq "$count" ] ||
    fail "with an Arial of DejaVu Sans's widths, $wider of $count labels are wider than designed: $(cat "$lib_work/labels.txt")"
note "passed"
