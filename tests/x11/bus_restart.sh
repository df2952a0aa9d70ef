# The accessibility bus started again while the program runs: its launcher
# (at-spi-bus-launcher) ends, taking its bus with it, and the session starts another, on a
# new address, as a desktop's session does when the launcher is asked for again. The
# program, registered on the first bus, must be found on the new one; the screen reader is
# then switched on as the desktop does it (the new bus's ScreenReaderEnabled set), and
# Orca, started after, must hear the program: Tab from field to field, and the keys the
# program passes on to it (Orca's echo of the Ctrl key).
#
# Orca and speech-dispatcher run as in screen_reader.sh (orca.sh).
# Usage: bash bus_restart.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"
source "$lib_dir/orca.sh"

# bus_address: prints the accessibility bus's address, which asking for starts its
# launcher.
bus_address() {
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress | sed 's/^ *//'
}
# The program is on the accessibility bus's desktop.
_registered() {
    "$(atspi_python)" -c 'import sys; sys.path.insert(0, sys.argv[1]); import atspi_tree
sys.exit(atspi_tree.find_app(int(sys.argv[2])) is None)' "$lib_dir" "$app_pid"
}
_bus_gone() {
    ! dbus-send --bus="$first_address" --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1
}
_launcher_gone() {
    ! kill -0 "$launcher" 2>/dev/null
}
# The keys the program passes on to the screen readers, as calls on the new bus, watched
# by a dbus-monitor that ends with the test, before Orca and the rest.
monitor_pid=""
eval "$(declare -f script_cleanup | sed '1s/script_cleanup/orca_cleanup/')"
script_cleanup() {
    if [ -n "$monitor_pid" ]; then
        kill "$monitor_pid" 2>/dev/null
        wait "$monitor_pid" 2>/dev/null
    fi
    orca_cleanup "$@"
}
_key_passed_on() {
    grep -q 'member=NotifyListenersSync' "$lib_work/keys.txt"
}

screen_reader_on
first_address=$(bus_address)
[ -n "$first_address" ] || fail "the accessibility bus has no address"
speech_start
app_start
app_wait_window 'Набориум'
wait_for "$lib_timeout" "the program to register on the accessibility bus" _registered

# The launcher, which this test's session started, by its process id on the session bus.
launcher=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus |
    awk '{ print $NF }')
[ -n "$launcher" ] || fail "the accessibility bus's launcher has no process id on the session bus"
note "the accessibility bus's launcher ($launcher) ends"
kill "$launcher" || fail "could not end the launcher"
wait_for "$lib_timeout" "the launcher to end" _launcher_gone
wait_for "$lib_timeout" "the first accessibility bus to end" _bus_gone
second_address=$(bus_address)
[ -n "$second_address" ] || fail "the accessibility bus did not start again"
[ "$second_address" != "$first_address" ] ||
    fail "the new accessibility bus has the old one's address, $first_address"
note "a new accessibility bus, at $second_address"
screen_reader_on
# The new bus starts the registry as the program embeds itself there, on a busy machine in
# its own time.
wait_for "$orca_wait" "the program to register on the new accessibility bus" _registered

dbus-monitor --address "$second_address" \
    "type='method_call',interface='org.a11y.atspi.DeviceEventController',member='NotifyListenersSync'" \
    >"$lib_work/keys.txt" 2>&1 &
monitor_pid=$!
orca_start
mark_speech
wait_for "$orca_wait" "Orca to start speaking" _said_anything
# The first field has the focus: Orca hears the next stops, and the keys passed on to it.
press Tab 'Проверить'
press Tab 'Сброс'
press Tab '2. Перепечатайте пословицу на английском языке:' 'No bees, no honey; no work, no money.'
press Control_L 'левый control'
wait_for "$lib_timeout" "the program to pass a key on over the new bus" _key_passed_on
press Tab '4. Запишите цифрами и знаками арифметическое выражение'

app_close
note "passed"
