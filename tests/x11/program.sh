# What belongs to this program: its right answers, its marks and result line, its context
# menus, its labels' widths, the About window, and a long text to paste. Sourced by lib.sh.

# The right answers (tests/answers.txt): answer_fields holds the fields in on-screen
# exercise order, right_answer[FIELD] each one's answer.
answer_fields=()
declare -gA right_answer=()
while IFS=$'\t' read -r field _mark _instruction _sample answer; do
    [[ -z $field || $field == '#'* ]] && continue
    answer_fields+=("$field")
    right_answer[$field]=$answer
done <"$(dirname "${BASH_SOURCE[0]}")/../answers.txt"
[ "${#answer_fields[@]}" -eq 7 ] || fail "tests/answers.txt does not give seven answers"
unset field _mark _instruction _sample answer

# type_right_answers: types each exercise's right answer into its field, in on-screen order.
type_right_answers() {
    local field
    for field in "${answer_fields[@]}"; do
        type_into "$field" "${right_answer[$field]}"
    done
}

# The mark areas, and the green of check marks and of the result line.
marks="Image1 Image2 Image3 Image4 Image5 Image6 Image7"
green=0,128,0
red=255,0,0

# mark_is FILE NAME blank|check|cross: the mark area shows only the background, or a check
# mark in clGreen or a cross in clRed on the background, with no other colour and nothing
# anti-aliased. Check mark probes: on both strokes, (5,5)-(13,26) and (13,26)-(26,0); off
# them where a cross would be, (20,20) and (3,22), and at the top left corner. Cross probes:
# on both diagonals, and off them in the middle of three edges.
mark_is() {
    local ink=$green probes="9,15:M 19,13:M 13,24:M 20,20:B 3,22:B 1,1:B" bg
    read -r _ _ bg <<<"$(window_origin)"
    if [ "$3" = cross ]; then
        ink=$red probes="10,10:M 20,20:M 20,6:M 6,20:M 13,3:B 3,13:B 13,24:B"
    fi
    control_pixels "$1" "$2" | awk -v name="$2" -v want="$3" -v bg="$bg" -v ink="$ink" -v probes="$probes" '
        { at[$1 "," $2] = $3; if ($3 != bg && (want == "blank" || $3 != ink)) other[$3]++ }
        END {
            for (c in other) { printf "%s shows %s (%d pixels)\n", name, c, other[c]; bad = 1 }
            if (!bad && want != "blank") {
                n = split(probes, probe, " ")
                for (i = 1; i <= n; i++) {
                    split(probe[i], p, ":")
                    expect = p[2] == "M" ? ink : bg
                    if (at[p[1]] != expect) {
                        printf "%s at %s is %s, not %s: not a %s\n", name, p[1], at[p[1]], expect, want
                        bad = 1
                    }
                }
            }
            exit bad
        }'
}

# all_marks FILE blank|check [NAME=KIND...]: every mark area is so, except those named
# after it, which show KIND; prints what is wrong otherwise.
all_marks() {
    local file=$1 kind=$2 name want exception
    shift 2
    for name in $marks; do
        want=$kind
        for exception in "$@"; do
            [ "${exception%%=*}" = "$name" ] && want=${exception#*=}
        done
        mark_is "$file" "$name" "$want" || return 1
    done
}

_marks_now() {
    shot "$lib_work/now.ppm"
    all_marks "$lib_work/now.ppm" "$@" >"$lib_work/marks.txt"
}

# wait_marks blank|check [NAME=KIND...]: waits until the screen shows the marks so.
wait_marks() {
    poll "$lib_timeout" _marks_now "$@" || fail "$(cat "$lib_work/marks.txt")"
}

label13_green() {
    control_colors "$1" Label13 | awk -v green="$green" '$2 == green { n = $1 } END { print n + 0 }'
}

# check_and_reset FORM_BG [AFTER_CLICK]: a pupil's round, by clicks: the right answers typed
# and «Проверить» (every mark a check, the grade in green), one answer spoilt and checked
# again (its cross), «Сброс» (every mark blank, the result line empty on FORM_BG).
# AFTER_CLICK, a command, runs after each click.
check_and_reset() {
    local form_bg=$1 after=${2:-:} ink
    note "typing the answers"
    type_right_answers
    note "check"
    click_center Button1
    $after
    wait_marks check
    ink=$(label13_green "$lib_work/now.ppm")
    [ "$ink" -ge 100 ] || fail "the result line shows no green text after the check ($ink green pixels)"
    note "one wrong answer"
    type_into Edit3 '27 + 83 - 5 * 4 = 90'
    click_center Button1
    $after
    wait_marks check Image4=cross
    note "reset"
    click_center Button2
    $after
    wait_marks blank
    [ "$(control_colors "$lib_work/now.ppm" Label13 | awk '{print $2}')" = "$form_bg" ] ||
        fail "the result line still shows something after the reset"
}

# The items of the standard context menu of a field or a memo, as Qt's Russian catalogue
# has them, and the words of Qt's English ones: read off the screen, the menu must show
# every one of the first and none of the second.
menu_items=('Отменить действие' 'Повторить действие' 'Вырезать' 'Копировать' 'Вставить'
    'Удалить' 'Выделить всё')
menu_english='Undo|Redo|Cut|Copy|Paste|Delete|Select|All'

# _popup_open: the program shows a window the window manager does not frame (a menu that
# is open); sets popup_win to it.
_popup_open() {
    local id
    for id in $(app_windows); do
        if xwininfo -id "$id" | grep -q 'Override Redirect State: yes'; then
            popup_win=$id
            return 0
        fi
    done
    return 1
}

_popup_closed() {
    ! _popup_open
}

# context_menu_at X Y: a right click at client coordinates of app_win; waits for the menu.
context_menu_at() {
    xdotool mousemove --window "$app_win" "$1" "$2" click 3 || fail "xdotool could not right-click"
    wait_for "$lib_timeout" "a context menu" _popup_open
}

# expect_field_menu NAME TEXT: types TEXT into the field NAME, right-clicks into it and
# reads the menu (expect_russian_menu); Esc must close it and leave the text as it was.
expect_field_menu() {
    type_into "$1" "$2"
    control_shot_rect "$1"
    context_menu_at $((ctl_x + 60)) $((ctl_y + ctl_h / 2))
    expect_russian_menu "$1"
    key Escape
    wait_for "$lib_timeout" "Esc to close the menu" _popup_closed
    expect_field "$1" "$2"
}

# expect_russian_menu NAME: reads the open menu off the screen and checks its items; the
# picture and the text read are kept as NAME.png and NAME.txt in the work directory. The
# OCR (Russian and English) reads the picture enlarged and in black and white, the greyed
# items of disabled actions black too, in two ways that suit Linux's smoothed and Windows'
# sharp letters; what either reads counts.
expect_russian_menu() {
    local file=$lib_work/$1 item english attempt way missing
    command -v tesseract >/dev/null || fail "tesseract is not installed (scripts/setup.sh lists the packages)"
    # A menu that has just opened may not be painted yet: read it until it says all.
    for attempt in 1 2 3 4 5; do
        sleep 0.3
        import -window "$popup_win" "$file.png" || fail "could not capture the menu"
        : >"$file.txt"
        for way in "-resize 300% -threshold 90%" "-filter Lanczos -resize 400% -threshold 80%"; do
            # shellcheck disable=SC2086
            convert "$file.png" -colorspace Gray $way "$file-ocr.png"
            tesseract "$file-ocr.png" - -l rus+eng 2>/dev/null >>"$file.txt"
        done
        missing=""
        for item in "${menu_items[@]}"; do
            grep -qF "$item" "$file.txt" || missing="$missing '$item'"
        done
        [ -z "$missing" ] && break
    done
    [ -z "$missing" ] || fail "the menu lacks$missing; it reads: $(tr '\n' '|' <"$file.txt")"
    english=$(grep -owiE "$menu_english" "$file.txt" | sort -u | tr '\n' ' ')
    [ -z "$english" ] || fail "English words in the menu: $english; it reads: $(tr '\n' '|' <"$file.txt")"
}

# The labels that size themselves to their text. Their designed widths are the text's in
# Arial at 16 pixels as Windows draws it; Liberation Sans, with Arial's metrics, comes within
# 4 % of them as FreeType hints it (up to 3 % wider), where DejaVu Sans, the usual sans
# face of Linux desktops, is 15 % wider and more.
auto_sized_labels="Label1 Label2 Label3 Label4 Label5 Label6 Label7 Label8 Label9 Label11 Label12"

# labels_as_designed FILE: every auto-sized label's text starts at the label's left edge and
# ends within 4 % (at least 4 pixels) of its designed width: the face is Arial or one with
# its metrics. Prints the labels that are not so.
labels_as_designed() {
    local name ink left right slack bad=0
    for name in $auto_sized_labels; do
        ink=$(label_ink "$1" "$name")
        read -r left right <<<"$ink"
        control_rect "$name"
        slack=$((ctl_w / 25 > 4 ? ctl_w / 25 : 4))
        if [ "$ink" = none ] || [ "$left" -lt 0 ] || [ "$left" -gt 2 ] ||
            [ "$right" -lt $((ctl_w - slack)) ] || [ "$right" -gt $((ctl_w + slack)) ]; then
            echo "$name: ink from $left to $right, designed 0 to $ctl_w (give or take $slack)"
            bad=1
        fi
    done
    return $bad
}

# open_about: clicks the menu bar's only item (at its left end, half-way down the bar above
# the layout) in app_win, the exercise window, and waits for the About window; leaves
# app_win on it, its layout's origin found (about_origin).
open_about() {
    local menu_bar
    read -r _ menu_bar _ <<<"$(window_origin)"
    _about_opener=$app_win
    xdotool mousemove --window "$app_win" 30 $((menu_bar / 2)) click 1 ||
        fail "xdotool could not click the menu bar"
    app_wait_window 'О программе'
    _about_win=$app_win
    about_origin >/dev/null
}

about_gone() {
    ! xdotool search --all --onlyvisible --pid "$app_pid" --name '^О программе$' >/dev/null 2>&1
}

# close_about: the window manager's close command to the window open_about opened, then
# waits until it is gone; leaves app_win on the exercise window.
close_about() {
    close_window "$_about_win" "the About window"
    wait_for "$lib_timeout" "the About window to close" about_gone
    app_win=$_about_opener
}

_only_main_window() {
    [ "$(app_windows)" = "$app_win" ] && [ "$(managed_windows)" = "$app_win" ]
}

# only_main_window: the exercise window, app_win, is the program's one window on the screen
# and with the window manager (Wine may take a moment to show it again as the only one),
# and the program runs.
only_main_window() {
    local windows managed
    app_running || fail "the program ended"
    poll "$lib_timeout" _only_main_window && return 0
    windows=$(app_windows)
    [ "$windows" = "$app_win" ] ||
        fail "expected only the exercise window ($app_win), the program shows: ${windows//$'\n'/ }"
    managed=$(managed_windows)
    fail "the window manager holds these windows of the program: ${managed//$'\n'/ }"
}

_frame_at() {
    client_geometry
    frame_extents
    outer_x=$((client_x - frame_left))
    outer_y=$((client_y - frame_top))
    [ "$outer_x,$outer_y" = "$1" ]
}

# expect_frame_at WHAT X,Y WxH: the window manager's frame of app_win (WHAT names the
# window) has its outer corner at X,Y, and the inside of the frame is WxH.
expect_frame_at() {
    poll 3 _frame_at "$2" ||
        fail "$1's outer corner is at $outer_x,$outer_y (client $client_x,$client_y, frame extents $frame_left,$frame_right,$frame_top,$frame_bottom), expected $2"
    [ "${client_w}x$client_h" = "$3" ] || fail "the inside of $1's frame is ${client_w}x$client_h, expected $3"
}

# random_text CHARS: CHARS random Cyrillic and Latin letters, digits, signs and spaces, the
# same ones every time: a pasted web page, for long_text.sh and bench/paste.
random_text() {
    /usr/bin/python3 - "$1" <<'EOF'
import random, sys
letters = ("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?-+=*/()%\"'")
random.seed(20)
sys.stdout.write("".join(random.choice(letters) for _ in range(int(sys.argv[1]))))
EOF
}
