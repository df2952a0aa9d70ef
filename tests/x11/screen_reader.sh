# The real program with the real screen reader, Orca, driven as a blind pupil drives it:
# Tab from field to field, typing, Space on «Проверить» and «Сброс», Orca's flat review
# and mouse review, Alt then Enter for the About window, Alt+F4. It checks what Orca says:
# each field with its instruction and its sample, the result and the wrong exercises right
# after the check (no other key pressed), every mark's verdict in flat review and under the
# mouse, the reset, and the About window as a dialog «О программе» with its memo named.
#
# What it needs: Debian's orca and speech-dispatcher (scripts/setup.sh lists them), the
# suite's X server with its window manager, and no sound device. Orca and the program
# share a private D-Bus session, HOME and XDG_RUNTIME_DIR, as in accessibility.sh.
# Speech-dispatcher runs here with an output module of ours that writes every utterance to
# a file instead of a sound card: one that tries to play sound without a device stops
# speech-dispatcher, and Orca then hangs. What Orca says is read from its debug log, where
# every utterance is a "SPEECH OUTPUT" line, logged before it goes to speech-dispatcher
# (which drops what the next utterance interrupts before its module has run). Orca is
# started so that it writes the log line by line, not in blocks, and the test follows it.
# Orca refuses to start beside another Orca of the same user, and its own way round that
# (--replace) ends every Orca of the user on the machine: with one running, the test is
# skipped.
#
# Orca reads its own keys (the Orca modifier, the keypad's flat review keys) from the key
# events the program passes on, and tells a double press from two single ones by time:
# each key is held down for a tenth of a second, and the next is pressed only once Orca has
# said what the last one made it say and has handled every event that came before it.
#
# What is typed is read back through AT-SPI (field_text.py), not by selecting the field's
# text with keys as the other tests do: Orca speaks a selection and its end, and it may do
# so after the next key, when the read-back's selection dropped would be heard as the
# program's. So every selection Orca hears of is the program's own.
# Usage: bash screen_reader.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"
source "$lib_dir/orca.sh"

screen_reader_on
speech_start
orca_start

mark_speech
wait_for "$orca_wait" "Orca to start speaking" _said_anything

# The typing's read-back (keyboard.sh): through AT-SPI, with no key. The program hands each
# key to Orca before it types it, and waits up to a tenth of a second for Orca's answer: as
# long as Orca may take.
read_fields_over_atspi "$orca_wait"

# Orca speaks the window and the focused field as soon as the window is active.
mark_speech
app_start
app_wait_window 'Набориум'
read -r form_x form_y _ <<<"$(form_origin)"
expect_said 'Набориум' '1. Перепечатайте предложение:' 'Без труда не выловишь и рыбку из пруда.'

# Exercises 1, 2, 4 and 6 answered right; 3, 5 and 7 left as they are.
note "typing exercise 1"
type_text "${right_answer[Edit1]}"
press Tab 'Проверить'
press Tab 'Сброс'
press Tab '2. Перепечатайте пословицу на английском языке:' 'No bees, no honey; no work, no money.'
type_text "${right_answer[Edit2]}"
press Tab '4. Запишите цифрами и знаками арифметическое выражение' \
    'К двадцати семи прибавить восемьдесят три, вычесть пять, умноженное на четыре'
type_text "${right_answer[Edit3]}"
press Tab '6. Перепечатайте, используя специальные знаки, выражение:' '(12,5+45,5)'
type_text "${right_answer[Edit4]}"
press Tab '7. Перепечатайте пословицу на английском языке и ее перевод:' \
    'A sound mind in a sound body.'
press Tab '3. Исправьте ошибки в предложении:' 'Наступлило утро.'
expect_field_first '3. Исправьте ошибки в предложении:' 'Прассснулся кот мурзик' 1
press Tab '5. Исправьте ошибки, заменив некоторые буквы заглавными:' 'Самые длинные реки россии'
expect_field_first '5. Исправьте ошибки, заменив некоторые буквы заглавными:' 'Самые длинные реки' 1
# The field typed into at the start: its text, and its sample, which is the same.
press Tab '1. Перепечатайте предложение:' 'Без труда не выловишь и рыбку из пруда.'
expect_field_first '1. Перепечатайте предложение:' 'Без труда не выловишь' 2
press Tab 'Проверить'

message='Ты выполнил только половину заданий. Оценка - 3. Попробуй еще'
announcement="$message. Неверно: задания 3, 5, 7."
note "Space on «Проверить»"
press space "$announcement"
wait_marks check Image3=cross Image4=check Image5=check Image7=cross Image6=cross

# Flat review from the top line (the menu bar) down to the buttons.
mark_speech
orca_key KP_Home
expect_said 'О программе'
for line in $(seq 20); do
    mark_speech
    hold KP_Page_Up
    wait_for "$orca_wait" "Orca to read line $line in flat review" _said_anything
    note "flat review: $(said_since)"
    [[ $(said_since) == *Проверить* ]] && break
done
[[ $(said_since) == *Проверить* ]] || fail "flat review did not reach the buttons' line"

# Mouse review over two marks.
control_rect Image1
mark_speech
xdotool mousemove --window "$app_win" $((form_x + ctl_x + 13)) $((form_y + ctl_y + 13))
expect_said 'Задание 1: верно'
control_rect Image7
mark_speech
xdotool mousemove --window "$app_win" $((form_x + ctl_x + 13)) $((form_y + ctl_y + 13))
expect_said 'Задание 5: неверно'

press Tab 'Сброс'
press space 'Задания снова как в начале.'
wait_marks blank

# The About window from the menu bar, its title on request, and closed again.
press Alt_L 'О программе'
press Return 'О программе диалог' 'Описание программы'
# Orca takes KP_Enter for the same key as Return, and a second press within half a second
# (its double-click time) for a double press, which asks for the status bar.
sleep 0.6
mark_speech
orca_key KP_Enter
expect_said 'О программе'
mark_speech
xdotool keydown alt+F4 && sleep 0.1 && xdotool keyup alt+F4
# The exercise window, then the control that had the focus before the About window.
expect_said 'Набориум' 'Сброс'
_about_closed() {
    [ "$(app_windows | wc -l)" -eq 1 ]
}
wait_for "$lib_timeout" "the About window to close" _about_closed

# The program ends with its window; Orca, told to end, writes out its log.
xdotool keydown alt+F4 && sleep 0.1 && xdotool keyup alt+F4
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
kill "$orca_pid"
wait "$orca_pid" 2>/dev/null
orca_pid=""

speech_lines <"$orca_log" >"$lib_work/speech.txt"
note "Orca said:"
sed 's/^/    /' "$lib_work/speech.txt"
# spoke TEXT: some utterance of Orca's is exactly TEXT, or ends with it.
spoke() {
    awk -v t="$1" 'substr($0, length($0) - length(t) + 1) == t { found = 1 } END { exit !found }' \
        "$lib_work/speech.txt" || fail "Orca's log has no utterance '$1'"
}
spoke 'Без труда не выловишь и рыбку из пруда.'
spoke "$announcement"
spoke 'Задания снова как в начале.'
# Flat review: each mark's verdict, on the line of its field, and no mark without one.
for verdict in 'Задание 1: верно' 'Задание 2: верно' 'Задание 3: неверно' 'Задание 4: верно' \
    'Задание 5: неверно' 'Задание 6: верно' 'Задание 7: неверно'; do
    grep -qF -- "$verdict" "$lib_work/speech.txt" || fail "flat review never said '$verdict'"
done
grep -q 'О программе диалог' "$lib_work/speech.txt" ||
    fail "the About window was not announced as a dialog «О программе»"
grep -q '^Описание программы' "$lib_work/speech.txt" || fail "the memo was not announced by its name"
# No field left behind, nor emptied by the reset, is heard losing its selection. The test
# selects nothing itself: every selection Orca speaks of is the program's.
if grep -F 'не выделен' "$lib_work/speech.txt"; then
    fail "Orca told of a selection dropped off the focus"
fi
note "passed"
