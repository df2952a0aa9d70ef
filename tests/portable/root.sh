# What the tests in a copy of a cached Debian 11 root share; sourced by them, after
# tests/x11/lib.sh. They need root's rights (chroot) and a display, and are skipped
# (exit 77) without them.
# Sets dir, version and deb from the usage "SCRIPT BUILD_DIR VERSION".
dir=$1
version=$2
here=$(dirname "${BASH_SOURCE[0]}")
deb=$dir/naborium_${version}_amd64.deb

skip() {
    echo "SKIP: $*" >&2
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "installing into a root needs root"
[ -n "${DISPLAY:-}" ] || skip "DISPLAY is not set"
[ -f "$deb" ] || fail "no $(basename "$deb") in $dir (scripts/build-portable makes it)"

# copy_root VARIABLE PROGRAM: copies the root named by the environment variable VARIABLE
# (which scripts/portable.sh makes) into a new temporary $root, removed at the end; the
# source must hold PROGRAM.
copy_root() {
    local source=${!1:-}
    [ -n "$source" ] && [ -x "$source$2" ] ||
        fail "no Debian 11 root at $1='$source' (scripts/portable.sh makes it)"
    root=$(mktemp -d "${TMPDIR:-/tmp}/naborium-root.XXXXXX")
    trap 'rm -rf "$root"' EXIT
    cp -a "$source/." "$root/"
}

in_root() {
    DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 chroot "$root" "$@"
}

# installed_sessions: the start and the check-and-reset session of tests/x11 on the
# program installed in the root, with the X server's socket mounted in; sets status to 1
# when one fails.
installed_sessions() {
    local test
    for test in startup.sh check_reset.sh; do
        note "tests/x11/$test on the installed program"
        NABORIUM_ROOT=$root NABORIUM_STATIC_QT=1 bash "$here/../x11/$test" /usr/bin/naborium ||
            status=1
    done
}
