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

if [ -n "${WINEPREFIX:-}" ]; then
    cp -a "$WINEPREFIX" "$x11_work/prefix" || fail "could not copy the Wine prefix"
    export WINEPREFIX=$x11_work/prefix
    # The theme's colours as Windows 10 sets them: white text on black grounds, cyan
    # selection, yellow links, green disabled text.
    while read -r name value; do
        wine_run reg add 'HKCU\Control Panel\Colors' /v "$name" /d "$value" /f >/dev/null ||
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
    wine_run reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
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

# readable_control FILE NAME RATIO [INSET]: the same for a control of the exercise window,
# INSET pixels in from its edges (inside a field's frame or a button's face).
readable_control() {
    local inset=${4:-0}
    control_shot_rect "$2"
    readable "$1" "$2" $((ctl_x + inset)) $((ctl_y + inset)) $((ctl_w - 2 * inset)) \
        $((ctl_h - 2 * inset)) "$3"
}

app_start
app_wait_window 'Набориум'
main_win=$app_win
form_origin frame
shot "$x11_work/start.ppm"

note "$scheme is in effect"
control_shot_rect Edit1
field=$(pixel "$x11_work/start.ppm" $((ctl_x + ctl_w - 10)) $((ctl_y + ctl_h / 2)))
IFS=, read -r r g b <<<"$field"
[ $((r + g + b)) -lt 200 ] || fail "Edit1 is $field, not dark: $scheme is not in effect"
if [ -n "${WINEPREFIX:-}" ]; then
    [ "$form_bg" = 0,0,0 ] || fail "the window is $form_bg, not the theme's black: $scheme is not in effect"
fi

note "at start"
# The menu bar's only item, at its left end above the layout.
readable "$x11_work/start.ppm" MenuItem1 0 0 120 "$form_y" 4.5
for name in Label1 Label2 Label3 Label4 Label5 Label6 Label7 Label8 Label9 Label10 Label11 Label12; do
    readable_control "$x11_work/start.ppm" "$name" 4.5
done
for name in Edit6 Edit7 Button1 Button2; do
    readable_control "$x11_work/start.ppm" "$name" 4.5 3
done

note "after a check with exercise 4 right, the others as at start"
type_into Edit3 '27+83-5*4=90'
label13_start=$(control_hash "$x11_work/start.ppm" Label13)
click_center Button1
_checked() {
    shot "$x11_work/checked.ppm"
    [ "$(control_hash "$x11_work/checked.ppm" Label13)" != "$label13_start" ]
}
wait_for "$x11_timeout" "the check to show a grade" _checked
# The marks are drawn before the grade; one more shot has them all.
shot "$x11_work/checked.ppm"
readable_control "$x11_work/checked.ppm" Label13 4.5
for name in $marks; do
    readable_control "$x11_work/checked.ppm" "$name" 3 0
    read -r _ _ ground ink <<<"$(ink_contrast "$x11_work/checked.ppm" "$ctl_x" "$ctl_y" "$ctl_w" "$ctl_h" 3)"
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
xdotool mousemove --window "$main_win" 30 $((form_y / 2)) click 1 || fail "xdotool could not click the menu bar"
app_wait_window 'О программе'
client_geometry
# Wine draws the frame of a window that cannot be resized itself, inside the X window.
about_x=0 about_y=0
if [ "${client_w}x$client_h" != "352x300" ]; then
    about_x=$(((client_w - 352) / 2))
    about_y=$((client_h - 300 - about_x))
fi
shot "$x11_work/about.ppm"
x11_layout_file=$(dirname "${BASH_SOURCE[0]}")/../../resources/unit2.ui
form_x=$about_x form_y=$about_y
readable_control "$x11_work/about.ppm" Label1 3
readable_control "$x11_work/about.ppm" Label3 4.5
readable_control "$x11_work/about.ppm" Memo1 4.5 3

wmctrl -i -c "$app_win" || fail "wmctrl could not close the About window"
note "passed"
