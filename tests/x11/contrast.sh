# The real program in a dark or a contrast colour scheme, measured from screenshots: every
# text stands out 4.5:1 from what it is written on (the About window's large title 3:1) and
# every mark 3:1 from the blank around it, at start, after a check and in the About window.
# - The Debian build: the dark scheme a GNOME, MATE or Xfce desktop hands Qt through its
#   gtk3 platform theme, Adwaita-dark.
# - The Windows program under Wine: Windows' "High Contrast Black" system colours, with
#   Wine's visual style off as a contrast theme has it, in a copy of the tests' prefix.
# Usage: bash contrast.sh path/to/naborium[.exe]
source "$(dirname "$0")/lib.sh"
app_init "$1"
if on_windows; then
    scheme="High Contrast Black"
else
    scheme="Adwaita-dark"
    export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita-dark
fi
set_layout us

if on_windows; then
    # Windows keeps its system colours in the registry: in a copy of the prefix here, so
    # that the tests after this one see the prefix as it was made.
    cp -a "$WINEPREFIX" "$lib_work/prefix" || fail "could not copy the Wine prefix"
    export WINEPREFIX=$lib_work/prefix
    # The theme's colours as Windows 10 sets them: white text on black grounds, cyan
    # selection, yellow links, green disabled text.
    while read -r name value; do
        app_run reg add 'HKCU\Control Panel\Colors' /v "$name" /d "$value" /f >/dev/null ||
            fail "could not set the system colour $name"
    done <<'EOF'
Background 0 0 0
Window 0 0 0
WindowText 255 255 255
InfoWindow 0 0 0
InfoText 255 255 255
ButtonFace 0 0 0
ButtonText 255 255 255
Menu 0 0 0
MenuBar 0 0 0
MenuText 255 255 255
MenuHilight 26 235 255
Hilight 26 235 255
HilightText 0 0 0
GrayText 63 242 63
HotTrackingColor 255 255 0
WindowFrame 255 255 255
ActiveTitle 0 0 0
TitleText 255 255 255
EOF
    app_run reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
        /v ThemeActive /d 0 /f >/dev/null || fail "could not turn Wine's visual style off"
    wineserver -w
fi

# readable FILE WHAT X Y W H RATIO [LEAST]: at least LEAST pixels (30 unless given; a short
# word has some hundred) of the region stand out from its ground by RATIO.
readable() {
    local pixels ratio ground ink
    read -r pixels ratio ground ink <<<"$(ink_contrast "$1" "$3" "$4" "$5" "$6" "$7")"
    note "$2: $ink on $ground, $ratio:1 ($pixels pixels at $7:1 or more)"
    [ "$pixels" -ge "${8:-30}" ] ||
        fail "$2 is not readable in $scheme: $ink on $ground, $ratio:1; $pixels pixels reach $7:1"
}

# readable_control FILE NAME RATIO [INSET [LAYOUT]]: the same for a control of app_win (of
# LAYOUT, the exercise window's unless given), INSET pixels in from its edges (inside a
# field's frame or a button's face).
readable_control() {
    local inset=${4:-0}
    control_shot_rect "$2" "${5:-}"
    readable "$1" "$2" $((ctl_x + inset)) $((ctl_y + inset)) $((ctl_w - 2 * inset)) \
        $((ctl_h - 2 * inset)) "$3"
}

app_start
app_wait_window 'Набориум'
read -r _ menu_bar form_bg <<<"$(form_origin frame)"
shot "$lib_work/start.ppm"

note "$scheme is in effect"
control_shot_rect Edit1
field=$(pixel "$lib_work/start.ppm" $((ctl_x + ctl_w - 10)) $((ctl_y + ctl_h / 2)))
IFS=, read -r r g b <<<"$field"
[ $((r + g + b)) -lt 200 ] || fail "Edit1 is $field, not dark: $scheme is not in effect"
# The colours set above make Windows' windows black; Adwaita-dark's are a dark grey, which
# the field's darkness above already tells.
if on_windows; then
    [ "$form_bg" = 0,0,0 ] || fail "the window is $form_bg, not the theme's black: $scheme is not in effect"
fi

note "at start"
# The menu bar's only item, at its left end above the layout.
readable "$lib_work/start.ppm" MenuItem1 0 0 120 "$menu_bar" 4.5
for name in Label1 Label2 Label3 Label4 Label5 Label6 Label7 Label8 Label9 Label10 Label11 Label12; do
    readable_control "$lib_work/start.ppm" "$name" 4.5
done
for name in Edit6 Edit7 Button1 Button2; do
    readable_control "$lib_work/start.ppm" "$name" 4.5 3
done

note "after a check with exercise 4 right, the others as at start"
type_into Edit3 '27+83-5*4=90'
label13_start=$(control_hash "$lib_work/start.ppm" Label13)
click_center Button1
_checked() {
    shot "$lib_work/checked.ppm"
    [ "$(control_hash "$lib_work/checked.ppm" Label13)" != "$label13_start" ]
}
wait_for "$lib_timeout" "the check to show a grade" _checked
# The marks are drawn before the grade; one more shot has them all.
shot "$lib_work/checked.ppm"
readable_control "$lib_work/checked.ppm" Label13 4.5
for name in $marks; do
    readable_control "$lib_work/checked.ppm" "$name" 3 0
    read -r _ _ ground ink <<<"$(ink_contrast "$lib_work/checked.ppm" "$ctl_x" "$ctl_y" "$ctl_w" "$ctl_h" 3)"
    [ "$ground" = "$form_bg" ] || fail "$name's blank is $ground, the window $form_bg"
    IFS=, read -r r g b <<<"$ink"
    # A check mark stays green and a cross red, whatever shade the scheme needs.
    if [ "$name" = Image4 ]; then
        [ "$g" -gt "$r" ] && [ "$g" -gt "$b" ] || fail "Image4's check mark is $ink, not green"
    else
        [ "$r" -gt "$g" ] && [ "$r" -gt "$b" ] || fail "$name's cross is $ink, not red"
    fi
done

note "the About window"
open_about
shot "$lib_work/about.ppm"
readable_control "$lib_work/about.ppm" Label1 3 0 "$lib_about_layout"
readable_control "$lib_work/about.ppm" Label3 4.5 0 "$lib_about_layout"
readable_control "$lib_work/about.ppm" Memo1 4.5 3 "$lib_about_layout"

close_about
note "passed"
