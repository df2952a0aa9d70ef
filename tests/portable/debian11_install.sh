# The .deb installed as on an Astra Linux 1.7 lab machine. Astra 1.7 is built on Debian 10,
# which Debian's archive no longer serves; Debian 11's minimal root stands in for it: an
# older glibc (2.31) than the build machine's, no Qt at all (Debian 10 and 11 have no
# Qt 6), no X11 library, no font. A copy of that root gets the package with apt, which
# must find all it depends on in Debian 11's own archive; the installed program then runs
# there with the X server's socket mounted in: one window where designed, a check and a
# reset read off the screen as the tests of the real binary read them, status 0 when
# closed. Needs root, the root that scripts/portable.sh makes (NABORIUM_BASE_ROOT) and a
# display; skipped (exit 77) without them.
# Usage: bash debian11_install.sh BUILD_DIR VERSION
source "$(dirname "$0")/../x11/lib.sh"
source "$(dirname "$0")/root.sh"

note "a copy of Debian 11's minimal root"
copy_root NABORIUM_BASE_ROOT /usr/bin/apt-get
cp "$deb" "$root/tmp/"
for library in libQt6Core.so.6 libxcb.so.1 libfontconfig.so.1; do
    [ -z "$(find "$root/usr/lib" "$root/lib" -name "$library*" -print -quit)" ] ||
        fail "the root has $library before the package is installed"
done
in_root dpkg-query -W -f '${Status}' fonts-liberation 2>/dev/null | grep -q 'ok installed' &&
    fail "the root has fonts-liberation before the package is installed"

note "apt install ./$(basename "$deb")"
in_root apt-get update -q >"$root/apt.log" 2>&1 || { cat "$root/apt.log"; fail "apt-get update failed"; }
in_root apt-get install -y -q "/tmp/$(basename "$deb")" >>"$root/apt.log" 2>&1 ||
    { cat "$root/apt.log"; fail "apt could not install the package from Debian 11's archive"; }
grep -E '^(Setting up|Unpacking) ' "$root/apt.log" | sed 's/^/   /'
in_root dpkg-query -W -f '${Status}' naborium | grep -q 'ok installed' || fail "naborium is not installed"
# The program carries its faces; what fontconfig's own configuration asks for may come.
in_root dpkg-query -W -f '${Status}' fonts-liberation 2>/dev/null | grep -q 'ok installed' &&
    fail "the package brought fonts-liberation"
in_root dpkg-query -W -f '${Package}\n' | grep -i 'qt' && fail "a Qt package came with it"
in_root ldd /usr/bin/naborium | grep 'not found' && fail "libraries missing in the root"

status=0
installed_sessions
exit $status
