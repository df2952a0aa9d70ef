# Orca switched on while the program runs, on a desktop where no screen reader has run yet:
# the program starts with the accessibility bus up and its status off (ScreenReaderEnabled
# and IsEnabled false), as on a lab PC. Then the screen reader is switched on as the
# desktop does it: the status's ScreenReaderEnabled is set on the bus, and Orca starts.
# From then on Orca must hear the program: each of the nine Tab stops, the check's result
# and the reset. Then the screen reader is switched off and on again the same way (the
# status off, Orca ended; the status on, Orca started), and Orca must hear Tab again.
#
# The bus's launcher also writes the bus's address on the X root window when it starts
# with a display. A Qt 6.4 program that finds it there takes the screen reader for on and
# registers at once, whatever the status says; a launcher that had no X display when it
# started (a Wayland desktop may have none yet) writes none. The test takes it away before
# the program starts, so that the program has the status alone to go by.
#
# Orca and speech-dispatcher run as in screen_reader.sh (orca.sh).
# Usage: bash screen_reader_later.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"
source "$lib_dir/orca.sh"

dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null || fail "the accessibility bus did not start"
xprop -root -remove AT_SPI_BUS || fail "could not take the bus's address off the root window"
# status: the bus's ScreenReaderEnabled and IsEnabled, "true" or "false" each.
status() {
    local property
    for property in ScreenReaderEnabled IsEnabled; do
        dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
            org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:$property |
            awk '{ printf "%s ", $NF }'
    done
}
[ "$(status)" = "false false " ] || fail "the bus's status is not off at the start: $(status)"
# switch true|false: sets the status as the desktop does on switching the screen reader.
# ScreenReaderEnabled on sets IsEnabled too, which stays on.
switch() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
        variant:boolean:"$1" >/dev/null || fail "could not switch the screen reader flag to $1"
    [ "$(status)" = "$1 true " ] || fail "the bus's status is not $1: $(status)"
}
# The program is on the accessibility bus's desktop (it registers as it hears of the
# switch; a key pressed before would be lost to any screen reader).
_registered() {
    "$(atspi_python)" -c 'import sys; sys.path.insert(0, sys.argv[1]); import atspi_tree
sys.exit(atspi_tree.find_app(int(sys.argv[2])) is None)' "$lib_dir" "$app_pid"
}
speech_start

app_start
app_wait_window 'Набориум'
note "the program runs; the screen reader is switched on"
switch true
orca_start
mark_speech
wait_for "$orca_wait" "Orca to start speaking" _said_anything
wait_for "$lib_timeout" "the program to register on the accessibility bus" _registered

# Every stop in the window's Tab order, from the first field, and round to it again.
press Tab 'Проверить'
press Tab 'Сброс'
press Tab '2. Перепечатайте пословицу на английском языке:' 'No bees, no honey; no work, no money.'
press Tab '4. Запишите цифрами и знаками арифметическое выражение' \
    'К двадцати семи прибавить восемьдесят три, вычесть пять, умноженное на четыре'
press Tab '6. Перепечатайте, используя специальные знаки, выражение:' '(12,5+45,5)'
press Tab '7. Перепечатайте пословицу на английском языке и ее перевод:' \
    'A sound mind in a sound body.'
press Tab '3. Исправьте ошибки в предложении:' 'Наступлило утро.'
press Tab '5. Исправьте ошибки, заменив некоторые буквы заглавными:' 'Самые длинные реки россии'
press Tab '1. Перепечатайте предложение:' 'Без труда не выловишь и рыбку из пруда.'
press Tab 'Проверить'
note "Space on «Проверить», nothing answered"
press space 'Ты не выполнил задания. Попробуй еще. Неверно: задания 1, 2, 3, 4, 5, 6, 7.'
wait_marks cross
press Tab 'Сброс'
press space 'Задания снова как в начале.'
wait_marks blank

note "the screen reader switched off and on again"
switch false
kill "$orca_pid"
wait "$orca_pid" 2>/dev/null
orca_pid=""
mv "$orca_log" "$lib_work/orca-first.log"
switch true
orca_start
mark_speech
wait_for "$orca_wait" "Orca to start again" _said_anything
press Tab '2. Перепечатайте пословицу на английском языке:' 'No bees, no honey; no work, no money.'
press Tab '4. Запишите цифрами и знаками арифметическое выражение'

app_close
note "passed"
