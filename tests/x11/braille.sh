# The real program with Orca brailling, on brltty's virtual display (its X driver, xw, a
# window on the suite's X server), as a blind pupil reads it with a braille display: the
# focused field's line (its instruction and its text) with the cursor cell on the caret
# after Tab, typing, Home and End, and the check's result and the reset's message, which
# nothing on the focused button shows, flashed on the line.
#
# What Orca puts on the display is read from its debug log: each line it writes is a
# "BRAILLE LINE" with the whole line, then a "VISIBLE" line with the cells the display
# shows and the cursor's cell (1 for the first, 0 for none), logged before they go to
# brltty. Orca and speech-dispatcher run as in screen_reader.sh (orca.sh).
# Usage: bash braille.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"
source "$lib_dir/orca.sh"

screen_reader_on
speech_start
braille_start
orca_start

mark_speech
wait_for "$orca_wait" "Orca to start speaking" _said_anything
grep -q 'BRAILLE: Connection established with BrlAPI' "$orca_log" ||
    fail "Orca did not connect to brltty's BrlAPI: $(grep 'BRAILLE:' "$orca_log" | tail -n 3)"

read_fields_over_atspi "$orca_wait"

# braille_lines: the lines Orca has brailled since the last mark_speech, each as
# "LINE<tab>VISIBLE<tab>CURSOR".
braille_lines() {
    tail -c +$((said_from + 1)) "$orca_log" | awk '
        /^[0-9:.]* - BRAILLE LINE:  \047/ {
            line = $0; sub(/^[0-9:.]* - BRAILLE LINE:  \047/, "", line); sub(/\047$/, "", line)
        }
        /^[0-9:.]* - +VISIBLE:  \047.*\047, cursor=[0-9]+$/ {
            cursor = $0; sub(/.*, cursor=/, "", cursor)
            shown = $0; sub(/^[0-9:.]* - +VISIBLE:  \047/, "", shown); sub(/\047, cursor=[0-9]+$/, "", shown)
            print line "\t" shown "\t" cursor
        }'
}
# _brailled LINE [BEFORE]: since the mark, Orca has brailled a line that is LINE, or ends
# with it after the names of the program and the window (its context, which Orca may leave
# out), and where BEFORE is given, with the cursor on the cell right after the line's text
# BEFORE, wherever the display is panned to. Without BEFORE, there is no cursor (a
# message's line).
_brailled() {
    kill -0 "$orca_pid" 2>/dev/null || fail "Orca ended: $(tail -n 5 "$lib_work/orca.out")"
    local context='naborium приложение Набориум рамка ' line shown cursor panned
    while IFS=$'\t' read -r line shown cursor; do
        [ "$line" = "$1" ] || [ "$line" = "$context$1" ] || continue
        if [ $# -lt 2 ]; then
            [ "$cursor" -eq 0 ] && return 0
        elif [ "$cursor" -gt 0 ]; then
            # The cells shown are the line's from where the display is panned to.
            panned=${line%%"$shown"*}
            line=${line:0:${#panned}+cursor-1}
            [ "$line" = "$2" ] || [ "$line" = "$context$2" ] && return 0
        fi
    done < <(braille_lines)
    return 1
}
# expect_brailled LINE [BEFORE]: waits until Orca has brailled LINE since the mark, with the
# cursor after BEFORE where it is given (_brailled).
expect_brailled() {
    poll "$orca_wait" _brailled "$@" ||
        fail "Orca did not braille '$1'${2+ with the cursor after '$2'}; it brailled:
$(braille_lines | cut -f1,3 | sed 's/^/    /')"
    note "braille: '$1'${2+, the cursor after '$2'}"
}
# key KEY: once Orca is idle, marks what Orca brailles from then, and presses KEY.
key() {
    wait_for "$orca_wait" "Orca to handle what came before $1" _orca_idle
    mark_speech
    hold "$1"
}

mark_speech
app_start
app_wait_window 'Набориум'
instruction1='1. Перепечатайте предложение:'
expect_said 'Набориум' "$instruction1"
# The field with the focus at the start: its instruction, its empty text, and the cursor on
# the text's first cell. A field's braille line ends in Orca's mark of an editable line, $l.
expect_brailled "$instruction1  \$l" "$instruction1 "
# Typing, Home and End, the cursor at the caret each time.
mark_speech
type_text 'Без'
expect_brailled "$instruction1 Без \$l" "$instruction1 Без"
key Home
expect_brailled "$instruction1 Без \$l" "$instruction1 "
key End
expect_brailled "$instruction1 Без \$l" "$instruction1 Без"

# A field reached by Tab, over the two buttons: its line and its cursor, and then typing.
press Tab 'Проверить'
press Tab 'Сброс'
instruction2='2. Перепечатайте пословицу на английском языке:'
press Tab "$instruction2"
expect_brailled "$instruction2  \$l" "$instruction2 "
mark_speech
type_text 'No bees'
expect_brailled "$instruction2 No bees \$l" "$instruction2 No bees"
key Home
expect_brailled "$instruction2 No bees \$l" "$instruction2 "
key End
expect_brailled "$instruction2 No bees \$l" "$instruction2 No bees"

# The check's result and the reset's message: on the line as they are spoken, whole.
press shift+Tab 'Сброс'
press shift+Tab 'Проверить'
result='Ты не выполнил задания. Попробуй еще. Неверно: задания 1, 2, 3, 4, 5, 6, 7.'
press space "уведомление $result"
expect_brailled "$result"
wait_marks cross
press Tab 'Сброс'
press space 'уведомление Задания снова как в начале.'
expect_brailled 'Задания снова как в начале.'
wait_marks blank

xdotool keydown alt+F4 && sleep 0.1 && xdotool keyup alt+F4
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
note "passed"
