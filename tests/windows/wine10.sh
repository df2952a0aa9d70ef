# What the tests of the Windows program under Debian 13's Wine 10 share (uia.sh,
# uia_text.sh), sourced by them with their own arguments: the program and the UI Automation
# client as $1 and $2. Wine 10 runs chroot'ed in the cached Debian 13 root
# (NABORIUM_WINE10_ROOT, made by scripts/windows.sh), in a mount namespace of the test's own,
# with the suite's X server's socket, /proc, /dev and a directory of the test's own (share:
# the prefix, the programs) mounted in. Needs root's rights and a display; skipped (77)
# without them. Makes a new prefix and starts the library (lib.sh) on the program, with the
# platform's hooks for Wine 10 in the root; wine10_program_overrides, if set before, is added
# to the program's own WINEDLLOVERRIDES.
set -u
skip() {
    echo "SKIP: $*" >&2
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "a chroot needs root"
[ -n "${DISPLAY:-}" ] || skip "DISPLAY is not set"
w10=${NABORIUM_WINE10_ROOT:-}
if [ ! -x "$w10/usr/lib/wine/wine64" ]; then
    echo "FAIL: no Debian 13 root with Wine 10 at NABORIUM_WINE10_ROOT='$w10' (scripts/windows.sh makes it)" >&2
    exit 1
fi
# Mounts made here go with the namespace when the test ends.
if [ -z "${_uia_namespace:-}" ]; then
    exec env _uia_namespace=1 unshare --mount --propagation private -- bash "$0" "$@"
fi

source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
layout=$(dirname "${BASH_SOURCE[0]}")/../../resources/unit1.ui

share=$(mktemp -d "${TMPDIR:-/tmp}/naborium-$(basename "$0" .sh).XXXXXX")
mkdir -p "$share/bin" "$share/prefix"
cp "$1" "$share/bin/naborium.exe" || fail "no $1"
cp "$2" "$share/bin/uia_client.exe" || fail "no $2"
mount -t tmpfs tmpfs "$w10/tmp" &&
    mkdir -p "$w10/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$w10/tmp/.X11-unix" &&
    mount -t proc proc "$w10/proc" && mount --rbind /dev "$w10/dev" &&
    mount --bind "$share" "$w10/test" || fail "could not mount into the root $w10"

# wine10 PROGRAM ARGUMENTS...: Wine 10's loader in the root, on the test's prefix.
wine10() {
    chroot "$w10" env HOME=/test WINEPREFIX=/test/prefix LC_ALL=C.UTF-8 DISPLAY="$DISPLAY" \
        WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml=" \
        /usr/lib/wine/wine64 "$@"
}

note "Wine $(wine10 --version) in $w10: a new prefix"
wine10 wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix"
# As tests/windows/prefix.sh makes the Wine 8 one: Windows 10, Windows' fonts' stand-ins and
# its tooltip colour.
wine10 reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1 &&
    cp "$w10"/usr/share/wine/fonts/*.ttf "$share/prefix/drive_c/windows/Fonts/" &&
    wine10 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null 2>&1 &&
    wine10 reg add 'HKCU\Control Panel\Colors' /v InfoWindow /d '255 255 225' /f >/dev/null 2>&1 ||
    fail "could not set up the prefix"
chroot "$w10" env WINEPREFIX=/test/prefix /usr/lib/wine/wineserver -w

export WINEPREFIX=$share/prefix
app_init "$share/bin/naborium.exe"
# The platform's hooks (platform-wine.sh), on Wine 10 in the root.
wine_exec() {
    exec chroot "$w10" env HOME=/test WINEPREFIX=/test/prefix LC_ALL=C.UTF-8 DISPLAY="$DISPLAY" \
        WINEDEBUG="${WINEDEBUG:--all}" \
        WINEDLLOVERRIDES="mscoree,mshtml=${wine10_program_overrides:-}" \
        /usr/lib/wine/wine64 /test/bin/naborium.exe "${@:2}"
}
wine_run() {
    wine10 "$@"
}
wine_cleanup() {
    timeout 20 chroot "$w10" env WINEPREFIX=/test/prefix /usr/lib/wine/wineserver -k 2>/dev/null
    timeout 20 chroot "$w10" env WINEPREFIX=/test/prefix /usr/lib/wine/wineserver -w 2>/dev/null
}
# The library ends the program first, then calls this, then the platform's clean-up.
script_cleanup() {
    wine_cleanup
    rm -rf "$share"
}
