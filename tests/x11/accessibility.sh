# The real program read by a real AT-SPI client (atspi_client.py), as a screen reader reads
# it: the seven answer fields' names, instruction labels and samples; after "Проверить",
# clicked with the mouse over three right answers typed with the keyboard, the seven marks'
# verdicts and the result line, each told by its change event, and the check's announcement
# with the wrong exercises; after "Сброс" all of them empty again, and the reset announced;
# Tab into the fields that hold text, each telling its focus and nothing of its selection;
# then the About window, a dialog with its memo named.
# The program, the accessibility bus and the client share a private D-Bus session that
# lives as long as this script. The session says that a screen reader runs, as a desktop
# does when one is switched on.
# Usage: bash accessibility.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"

python=$(atspi_python)

screen_reader_on

app_start
app_wait_window 'Набориум'
note "the layout's origin and background: $(form_origin)"

note "typing three right answers: exercises 2, 4 and 6"
for field in Edit2 Edit3 Edit4; do
    type_into "$field" "${right_answer[$field]}"
done

coproc client {
    "$python" "$(dirname "$0")/atspi_client.py" "$app_pid" xvxvxvx \
        'Ты выполнил только половину заданий. Оценка - 3. Попробуй еще' \
        'Ты выполнил только половину заданий. Оценка - 3. Попробуй еще. Неверно: задания 1, 3, 5, 7.' 2>&1
}
# Bash forgets client_PID once the client has ended.
client_pid=$client_PID

client_says "${client[0]}" "ready check"
click_center Button1
echo clicked >&"${client[1]}"
client_says "${client[0]}" "ready reset"
click_center Button2
echo clicked >&"${client[1]}"
client_says "${client[0]}" "ready tab"
# From «Сброс», which the click focused, through Edit2 to Edit5 into Edit6, then Edit7.
for _ in 1 2 3 4 5 6; do
    xdotool key Tab || fail "xdotool could not press Tab"
    sleep 0.1
done
echo pressed >&"${client[1]}"
client_says "${client[0]}" "ready about"
open_about
echo clicked >&"${client[1]}"
client_says "${client[0]}" "done"
wait "$client_pid" || fail "the AT-SPI client failed"
note "passed"
