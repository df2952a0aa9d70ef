# The Windows program as a screen reader and a magnifier on Windows read it, through UI
# Automation and the system caret, under Debian 13's Wine 10 (Wine 8's UI Automation
# deadlocks on the first navigation into a Qt window's children). A client of our own
# (uia_client.cpp) reads:
# - the tree: each field named by its instruction, with its sample as its full description
#   (none for exercises 3 and 5, whose text is their value), the marks and the buttons;
# - Tab through the whole window, in the layout's Tab order, back to Edit1: the focused
#   element after each Tab (HasKeyboardFocus) with the same name and description (Wine 10
#   delivers a client no focus event that a program raises);
# - the marks' names after a check and after a reset; the announcements' texts, from what Wine
#   says of the program's UiaRaiseNotificationEvent calls (Wine 10 delivers no
#   notification to a client);
# - the thread's system caret (GetGUIThreadInfo) against the cursor as drawn (what changes
#   on the screen as it blinks), ±1 pixel: at start, after Tab, after typing, after a paste
#   that scrolls the text, after Home and after a click, at 100 % and at 150 %; and no caret
#   once the focus is on a button.
# Wine 10 runs chroot'ed in the cached Debian 13 root, as wine10.sh sets it up; skipped (77)
# without root's rights or a display.
# Usage: bash uia.sh path/to/naborium.exe path/to/naborium_uia_client.exe
source "$(dirname "$0")/wine10.sh"

uia() {
    wine10 /test/bin/uia_client.exe "$@" 2>/dev/null | tr -d '\r'
}

# What the layout says: a control's text, the label whose buddy a field is, the tab order.
ui_text() {
    xmllint --xpath "string(//widget[@name='$1']/property[@name='text']/string)" "$layout"
}
instruction() {
    xmllint --xpath "string(//widget[property[@name='buddy']/cstring='$1']/property[@name='text']/string)" "$layout"
}
accessible_name() {
    xmllint --xpath "string(//widget[@name='$1']/property[@name='accessibleName']/string)" "$layout"
}
tab_order=$(xmllint --xpath '//tabstop/text()' "$layout" | tr '\n' ' ')
# The sample each field works from (its description); Edit6 and Edit7 (exercises 3 and 5)
# hold the text to correct, which is their value.
declare -A sample_label=([Edit1]=Label2 [Edit2]=Label4 [Edit3]=Label7 [Edit4]=Label9 [Edit5]=Label11)
# The marks, by the exercise they mark.
declare -A mark_exercise=([Image1]=1 [Image2]=2 [Image3]=3 [Image4]=4 [Image7]=5 [Image5]=6 [Image6]=7)

# expected NAME: "NAME<TAB>FULL-DESCRIPTION" a screen reader should get of a control.
expected() {
    case $1 in
        Edit*) printf '%s\t%s' "$(instruction "$1")" "$([ -n "${sample_label[$1]:-}" ] && ui_text "${sample_label[$1]}")" ;;
        Button*) printf '%s\t' "$(ui_text "$1")" ;;
    esac
}

# tree: the window's elements, kept in $lib_work/tree.txt.
tree() {
    uia tree 'Набориум' >"$lib_work/tree.txt"
    grep -q '^element' "$lib_work/tree.txt" || fail "the client read no element: $(cat "$lib_work/tree.txt")"
}

# element NAME: the tree's line of the control with that object name (its AutomationId ends
# with it), without the word "element".
element() {
    awk -F'\t' -v name="$1" '$1 == "element" && ($3 == name || substr($3, length($3) - length(name)) == "." name) {
        sub(/^element\t/, ""); print; exit }' "$lib_work/tree.txt"
}

# centre NAME: the screen point in the middle of the control's box in the tree.
centre() {
    element "$1" | awk -F'\t' '{ print int($6 + $8 / 2), int($7 + $9 / 2) }'
}

expect_names() {
    local name line got want
    for name in Edit1 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 Button1 Button2; do
        line=$(element "$name")
        [ -n "$line" ] || fail "no element $name in the tree: $(cat "$lib_work/tree.txt")"
        got=$(cut -f3,4 <<<"$line") want=$(expected "$name")
        [ "$got" = "$want" ] || fail "$name reads '$got', not '$want'"
        case $name in Edit*) [ "$(cut -f1 <<<"$line")" = 50004 ] || fail "$name is not an edit: $line" ;; esac
    done
}

# expect_marks VERDICT: each mark is named «Задание N», followed by ": VERDICT" if one is given.
expect_marks() {
    local image want got
    for image in "${!mark_exercise[@]}"; do
        want="Задание ${mark_exercise[$image]}${1:+: $1}"
        [ "$(accessible_name "$image")" = "Задание ${mark_exercise[$image]}" ] ||
            fail "the layout names $image '$(accessible_name "$image")'"
        got=$(element "$image" | cut -f3)
        [ "$got" = "$want" ] || fail "the mark $image reads '$got', not '$want'"
    done
}

# click_at X Y: a click on the screen.
click_at() {
    xdotool mousemove "$1" "$2" click 1 || fail "xdotool could not click at $1,$2"
}

# drawn_cursor: "X Y W H" of the text cursor on the screen: what differs between two captures
# of the screen while it blinks and nothing else moves.
drawn_cursor() {
    local before=$lib_work/blink-0.ppm after=$lib_work/blink-1.ppm box i
    import -window root "ppm:$before" || fail "could not capture the screen"
    for i in $(seq 20); do
        sleep 0.2
        import -window root "ppm:$after" || fail "could not capture the screen"
        box=$(convert "$before" "$after" -compose difference -composite -colorspace gray \
            -threshold 10% -format '%@' info: 2>/dev/null)
        if [[ $box =~ ^([1-9][0-9]*)x([1-9][0-9]*)\+([0-9]+)\+([0-9]+)$ ]]; then
            echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
            return 0
        fi
    done
    fail "no blinking text cursor on the screen"
}

# expect_caret WHEN: the system caret, read at once, is where the cursor is drawn, ±1 pixel
# (its left edge and top, its height), and as wide give or take a pixel.
expect_caret() {
    local caret cx cy cw ch dx dy dw dh
    caret=$(uia caret 'Набориум')
    read -r _ cx cy cw ch <<<"$caret"
    [[ $caret == caret* && $caret != "caret none" ]] || fail "$1: no system caret ($caret)"
    read -r dx dy dw dh <<<"$(drawn_cursor)"
    note "$1: the caret at $cx,$cy ${cw}x$ch, the cursor drawn at $dx,$dy ${dw}x$dh"
    [ $((cx - dx)) -ge -1 ] && [ $((cx - dx)) -le 1 ] && [ $((cy - dy)) -ge -1 ] &&
        [ $((cy - dy)) -le 1 ] && [ $((ch - dh)) -ge -1 ] && [ $((ch - dh)) -le 1 ] &&
        [ $((cw - dw)) -ge -1 ] && [ $((cw - dw)) -le 1 ] ||
        fail "$1: the caret is not where the cursor is drawn"
}

start() {
    app_start
    app_wait_window 'Набориум'
    # A client's first request switches the program's accessibility on.
    tree
}

note "names, focus, marks and announcements"
# Wine 10's UiaRaiseNotificationEvent is a stub that says what it is given (a fixme); the
# trace channel would slow every client's request down tenfold.
WINEDEBUG=-all,fixme+uiautomation start
expect_names
expect_marks ""

# Tab through the whole window, from Edit1 (which has the focus at start) back to it: after
# each Tab the element with the keyboard focus (HasKeyboardFocus), in the layout's Tab order,
# with its name and description. (Wine 10 hands a client's focus handler none of the focus
# events the program raises, only the focus changes that Windows' own events tell.)
set_layout us
i=0
for name in $(echo $tab_order | cut -d' ' -f2-) Edit1; do
    i=$((i + 1))
    key Tab
    sleep 0.5
    tree
    line=$(awk -F'\t' '$1 == "element" && $6 == 1 { sub(/^element\t/, ""); print; exit }' "$lib_work/tree.txt")
    note "Tab $i: $(cut -f2-4 <<<"$line")"
    [[ $(cut -f2 <<<"$line") == *".$name" ]] || fail "Tab $i focused '$line', expected $name"
    [ "$(cut -f3,4 <<<"$line")" = "$(expected "$name")" ] ||
        fail "Tab $i into $name reads '$(cut -f3,4 <<<"$line")', not '$(expected "$name")'"
done

read -r x y <<<"$(centre Button1)"
click_at "$x" "$y"
sleep 1
tree
expect_marks "неверно"
read -r x y <<<"$(centre Button2)"
click_at "$x" "$y"
sleep 1
tree
expect_marks ""
# Wine writes each character beyond ASCII as a backslash and four hexadecimal digits.
said=$(grep 'UiaRaiseNotificationEvent' "$lib_work/app.log" | python3 -c '
import re, sys
for line in sys.stdin:
    print(re.sub(r"\\([0-9a-f]{4})", lambda m: chr(int(m.group(1), 16)), line.rstrip()))')
note "announced: $said"
grep -qF 'L"Ты не выполнил задания. Попробуй еще. Неверно: задания 1, 2, 3, 4, 5, 6, 7."' <<<"$said" ||
    fail "no UiaRaiseNotificationEvent with the check's result"
grep -qF 'L"Задания снова как в начале."' <<<"$said" ||
    fail "no UiaRaiseNotificationEvent with the reset's announcement"
app_stop
wine_cleanup

typed=abcdefghijklmnopqrst
printf 'x%.0s' $(seq 130) >"$lib_work/paste.txt"
for scale in 1 1.5; do
    note "the system caret at scale $scale"
    # A scaled Windows desktop is a display of more dots per inch, which Qt scales to.
    dpi=$(awk -v s="$scale" 'BEGIN { printf "%d", 96 * s }')
    wine10 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
        fail "could not set the prefix's $dpi dpi"
    chroot "$w10" env WINEPREFIX=/test/prefix /usr/lib/wine/wineserver -w
    start
    # The program is drawn at the scale asked for: Edit1 is 344 pixels wide in the layout.
    width=$(element Edit1 | cut -f8)
    want=$(awk -v s="$scale" 'BEGIN { printf "%d", 344 * s + 0.5 }')
    [ "${width:-0}" -ge $((want - 1)) ] && [ "${width:-0}" -le $((want + 1)) ] ||
        fail "at scale $scale Edit1 is ${width:-no} pixels wide, not $want"
    expect_caret "at start, in Edit1"
    set_layout us
    key Tab Tab Tab
    expect_caret "after Tab into Edit2"
    xdotool type --delay "$lib_key_delay" -- "$typed" || fail "xdotool type failed"
    expect_caret "after typing in Edit2"
    : >"$lib_work/paste.log"
    xclip -i -selection clipboard -quiet -verbose <"$lib_work/paste.txt" >"$lib_work/paste.log" 2>&1 &
    clip_pid=$!
    wait_for "$lib_timeout" "xclip to take CLIPBOARD" grep -q "request number 1" "$lib_work/paste.log"
    key ctrl+v
    wait_for "$lib_timeout" "the program to fetch the pasted text" grep -q "request number 2" "$lib_work/paste.log"
    kill "$clip_pid" 2>/dev/null
    expect_caret "after a paste to the end of the scrolled text"
    key Home
    expect_caret "after Home"
    tree
    read -r x y <<<"$(element Edit6 | awk -F'\t' '{ print int($6 + $8 / 3), int($7 + $9 / 2) }')"
    click_at "$x" "$y"
    expect_caret "after a click into Edit6"
    read -r x y <<<"$(centre Button2)"
    click_at "$x" "$y"
    sleep 0.5
    caret=$(uia caret 'Набориум')
    [ "$caret" = "caret none" ] || fail "with «Сброс» focused the thread still has a caret: $caret"
    app_stop
    wine_cleanup
done
note "passed"
