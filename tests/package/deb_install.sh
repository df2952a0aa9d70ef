# Installs the built package with apt as on a lab machine, starts the installed
# /usr/bin/naborium on the X display, waits for the exercise window, closes it through the
# window manager, and removes the package again however the test ends. Needs root and a
# display; skipped (exit 77) without them.
# Usage: bash deb_install.sh DEB_DIR
source "$(dirname "$0")/../x11/lib.sh"
dir=$1
expected_files=$(dirname "$0")/installed-files

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root" >&2
    exit 77
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "SKIP: DISPLAY is not set" >&2
    exit 77
fi
debs=("$dir"/naborium_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
    fail "expected one naborium_*.deb in $dir (package_deb_build makes it)"
deb=$(realpath "${debs[0]}")
# Two runs of the suite on one machine (two build folders) would install and remove the
# same package under each other's feet: one at a time.
exec 9>/run/lock/naborium-package-test
flock -w 120 9 || fail "another run of this test holds /run/lock/naborium-package-test"

# Another apt or dpkg on the machine holds the lock for a while at most: wait for it.
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=120 "$@"
}

installed() {
    dpkg-query -W -f='${Status}' naborium 2>/dev/null | grep -q 'ok installed'
}

log=$(mktemp "${TMPDIR:-/tmp}/naborium-apt.XXXXXX")
cleanup() {
    local status=$?
    if [ -n "${app_pid:-}" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid"
        wait "$app_pid" 2>/dev/null
        app_pid=""
    fi
    note "apt-get remove naborium"
    if ! apt_get remove naborium >"$log" 2>&1; then
        cat "$log" >&2
        echo "FAIL: apt-get remove naborium failed" >&2
        status=1
    elif installed || [ -e /usr/bin/naborium ]; then
        echo "FAIL: naborium is still installed after apt-get remove" >&2
        status=1
    fi
    rm -f "$log"
    if [ -n "${lib_work:-}" ]; then
        (exit "$status")
        lib_cleanup
    fi
    exit "$status"
}
trap cleanup EXIT

installed && note "naborium is installed already; the test replaces it and removes it at the end"
note "apt-get install $deb"
apt_get install --no-install-recommends "$deb" >"$log" 2>&1 ||
    { cat "$log" >&2; fail "apt-get install failed"; }
installed || fail "dpkg does not list naborium as installed after apt-get install"
dpkg-query -L naborium | while read -r path; do
    [ -d "$path" ] || echo "${path#/usr/}"
done | LC_ALL=C sort | diff -u "$expected_files" - >&2 ||
    fail "the package installed other files than expected (- expected, + installed)"

app_init /usr/bin/naborium
trap cleanup EXIT
app_start
app_wait_window 'Набориум'
exe=$(readlink "/proc/$app_pid/exe")
[ "$exe" = /usr/bin/naborium ] || fail "the window belongs to $exe, not to the installed program"
note "the installed program shows its window; closing it"
app_close
note "passed"
