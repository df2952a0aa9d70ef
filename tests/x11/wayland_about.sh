# The About window on a Wayland compositor without X (weston, headless, started here), the
# Debian build on Qt's own Wayland platform: the protocol trace (WAYLAND_DEBUG) shows the
# window made the main window's transient child (set_parent naming the main window's
# toplevel), which the compositor keeps above it, and its size fixed (minimum and maximum
# the same, and not zero). Headless weston gives no input devices, so the About window is
# opened through AT-SPI, as switch access would.
# Usage: bash wayland_about.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"
command -v weston >/dev/null || fail "weston is not installed (scripts/setup.sh lists the packages)"
python=$(atspi_python)
screen_reader_on

weston_start
script_cleanup() {
    weston_stop "$1"
}

note "the About window opened on Wayland"
WAYLAND_DISPLAY=wayland-naborium XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=1 DISPLAY= app_start
"$python" "$(dirname "$0")/wayland_open_about.py" "$app_pid" >"$lib_work/client.log" 2>&1 ||
    fail "the AT-SPI client failed: $(cat "$lib_work/client.log")"
grep -qx open "$lib_work/client.log" || fail "the AT-SPI client did not see the About window open"

# toplevel TITLE: the xdg_toplevel object the program gave that title (the last one so
# named), as xdg_toplevel@N.
toplevel() {
    sed -n "s/.* -> \(xdg_toplevel@[0-9]*\)\.set_title(\"$1\")\$/\1/p" "$lib_work/app.log" | tail -n 1
}
# Requests go out before the window maps, which the client saw: the trace has them by now.
main_toplevel=$(toplevel 'Набориум')
about_toplevel=$(toplevel 'О программе')
[ -n "$main_toplevel" ] && [ -n "$about_toplevel" ] ||
    fail "no toplevels titled Набориум and О программе in the protocol trace"
note "main window $main_toplevel, About window $about_toplevel"
parent=$(sed -n "s/.* -> $about_toplevel\.set_parent(\(.*\))\$/\1/p" "$lib_work/app.log" | tail -n 1)
[ "$parent" = "$main_toplevel" ] ||
    fail "the About window's parent is '${parent:-never set}', expected $main_toplevel"
min=$(sed -n "s/.* -> $about_toplevel\.set_min_size(\(.*\))\$/\1/p" "$lib_work/app.log" | tail -n 1)
max=$(sed -n "s/.* -> $about_toplevel\.set_max_size(\(.*\))\$/\1/p" "$lib_work/app.log" | tail -n 1)
note "the About window's least size ($min), greatest ($max)"
[ -n "$min" ] && [ "$min" = "$max" ] && [ "$max" != "0, 0" ] ||
    fail "the About window can be resized: least size ($min), greatest ($max)"
app_stop
note "passed"
