# The portable program, whose Qt has X11 only, where no X display opens: on a Wayland
# desktop without XWayland (weston, headless, started here, and no DISPLAY), and with a
# DISPLAY whose server is gone. Either way it ends with status 1 and one line on stderr that
# tells the administrator what to install, instead of Qt's abort. A platform the user
# names is still Qt's to load.
# Usage: bash no_x_server.sh path/to/naborium
set -u
binary=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() {
    echo "-- [${SECONDS}s] $*"
}
command -v weston >/dev/null || fail "weston is not installed (scripts/setup.sh lists the packages)"

expected='Набориуму нужен X-сервер или XWayland, а X-дисплей не открывается: администратор может установить XWayland (пакет xwayland в Debian и Astra Linux, xorg-xwayland в ALT, xorg-x11-server-Xwayland в РЕД ОС).'

work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-nox.XXXXXX")
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket=wayland-naborium --idle-time=0 \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
cleanup() {
    local status=$?
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    if [ "$status" -ne 0 ]; then
        echo "-- weston's output:" >&2
        cat "$work/weston.log" >&2
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
deadline=$((SECONDS + 20))
until [ -S "$XDG_RUNTIME_DIR/wayland-naborium" ]; do
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended before its socket appeared"
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for weston's socket"
    sleep 0.05
done
export WAYLAND_DISPLAY=wayland-naborium XDG_SESSION_TYPE=wayland LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM

# expect_message [ENVIRONMENT...]: the program, run with these variables set, exits 1 with
# the line alone on stderr and nothing on stdout. A program that did start would be ended
# by timeout (124); an abort is 134.
expect_message() {
    local status
    env -u DISPLAY "$@" timeout 20 "$binary" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1; stderr: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "stdout: $(cat "$work/out")"
    [ "$(wc -l <"$work/err")" -eq 1 ] && [ "$(cat "$work/err")" = "$expected" ] ||
        fail "stderr is not the one line expected, it is: $(cat "$work/err")"
}

note "no DISPLAY, only WAYLAND_DISPLAY"
expect_message

note "DISPLAY names a server that is gone"
gone=900
while [ -e "/tmp/.X11-unix/X$gone" ] || [ -e "/tmp/.X$gone-lock" ]; do gone=$((gone + 1)); done
expect_message DISPLAY=:$gone

# The user's own platform wins: Qt loads it and reports what fails, the line is not ours.
note "the user's choice wins: QT_QPA_PLATFORM=xcb"
env -u DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$binary" >"$work/out" 2>"$work/err"
grep -q 'could not connect to display' "$work/err" && ! grep -qF "$expected" "$work/err" ||
    fail "with QT_QPA_PLATFORM=xcb, Qt's own message expected; stderr: $(cat "$work/err")"
note "passed"
