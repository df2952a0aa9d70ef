# The real program read by a real AT-SPI client (atspi_client.py), as a screen reader reads
# it: the seven answer fields' names, instruction labels and samples; after "Проверить",
# clicked with the mouse over three right answers typed with the keyboard, the seven marks'
# verdicts and the result line, each told by its change event, and the check's announcement
# with the wrong exercises; after "Сброс" all of them empty again, and the reset announced;
# then the About window, a dialog with its memo named.
# The program, the accessibility bus and the client share a private D-Bus session that
# lives as long as this script. The session says that a screen reader runs, as a desktop
# does when one is switched on.
# Usage: bash accessibility.sh path/to/naborium
if [ -z "${NABORIUM_PRIVATE_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null ||
        { echo "FAIL: dbus-run-session is not installed (scripts/setup.sh lists the packages)" >&2; exit 1; }
    # The accessibility bus keeps its socket in XDG_RUNTIME_DIR and reads its settings
    # under HOME: both of this run only, so that nothing of the user's is used or left.
    private=$(mktemp -d "${TMPDIR:-/tmp}/naborium-a11y.XXXXXX")
    mkdir -m 700 "$private/runtime" "$private/home"
    status=0
    env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
        HOME="$private/home" XDG_RUNTIME_DIR="$private/runtime" NABORIUM_PRIVATE_BUS=1 \
        dbus-run-session -- bash "$0" "$@" || status=$?
    rm -rf "$private"
    exit $status
fi
source "$(dirname "$0")/lib.sh"
x11_init "$1"

# Debian's python3-pyatspi belongs to Debian's python, whatever else is first on PATH.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

# Starts the accessibility bus (the session activates at-spi-bus-launcher) and switches
# accessibility on; the program finds both when it starts.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null || fail "the accessibility bus did not start"
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
    variant:boolean:true >/dev/null || fail "could not switch the screen reader flag on"

app_start
app_wait_window 'Набориум'
form_origin

note "typing three right answers: exercises 2, 4 and 6"
type_into Edit2 'No bees, no honey; no work, no money.'
type_into Edit3 '27+83-5*4=90'
type_into Edit4 '(12,5+45,5)*45/10*25%=65,25'

coproc client {
    "$python" "$(dirname "$0")/atspi_client.py" "$app_pid" xvxvxvx \
        'Ты выполнил только половину заданий. Оценка - 3. Попробуй еще' \
        'Ты выполнил только половину заданий. Оценка - 3. Попробуй еще. Неверно: задания 1, 3, 5, 7.' 2>&1
}
# Bash forgets client_PID once the client has ended.
client_pid=$client_PID

# client_says WORDS: reads the client's lines (echoing them) until one is WORDS; fails
# when the client ends first.
client_says() {
    local line
    while IFS= read -r -t 120 -u "${client[0]}" line; do
        note "client: $line"
        [ "$line" = "$1" ] && return 0
    done
    fail "the AT-SPI client ended before '$1'"
}

client_says "ready check"
click_center Button1
echo clicked >&"${client[1]}"
client_says "ready reset"
click_center Button2
echo clicked >&"${client[1]}"
client_says "ready about"
# The menu bar's only item, at its left end above the layout.
xdotool mousemove --window "$app_win" 30 $((form_y / 2)) click 1 ||
    fail "xdotool could not click the menu bar"
echo clicked >&"${client[1]}"
client_says "done"
wait "$client_pid" || fail "the AT-SPI client failed"
note "passed"
