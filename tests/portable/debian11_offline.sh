# A lab machine with no repository and no font: a copy of Debian 11's minimal root with the
# X11 libraries every desktop has, no font package and no font file at all, and no package
# source (apt's lists empty). There the bare portable binary, copied in and started without
# installing anything, and then the program that `dpkg -i` of the .deb installs, with no
# missing dependency, pass the check-and-reset session on the X server with the designed
# layout, in the Liberation Sans the program carries. Needs the root that
# scripts/portable.sh makes (NABORIUM_DESKTOP_ROOT); skipped (exit 77) without root's
# rights or a display.
# Usage: bash debian11_offline.sh BUILD_DIR VERSION
source "$(dirname "$0")/../x11/lib.sh"
source "$(dirname "$0")/root.sh"
[ -x "$dir/naborium" ] || fail "no naborium in $dir (scripts/build-portable makes it)"

note "a copy of Debian 11's root with the X11 libraries and no font"
copy_root NABORIUM_DESKTOP_ROOT /usr/bin/dpkg
for library in libxcb.so.1 libxkbcommon-x11.so.0 libfontconfig.so.1; do
    [ -n "$(find "$root/usr/lib" "$root/lib" -name "$library*" -print -quit)" ] ||
        fail "the root lacks $library"
done
faces=$(find "$root" -xdev -type f \( -iname '*.ttf' -o -iname '*.otf' -o -iname '*.ttc' \
    -o -iname '*.pf[ab]' -o -iname '*.pcf*' -o -iname '*.woff*' \) -printf '/%P ' | head -c 500)
[ -z "$faces" ] || fail "the root has fonts: $faces"
installed_fonts=$(in_root dpkg-query -W -f '${Package} ${Status}\n' | awk '$1 ~ /^(fonts-|ttf-|xfonts-)/ && $NF == "installed" {print $1}')
[ -z "$installed_fonts" ] || fail "the root has font packages: $installed_fonts"
lists=$(find "$root/var/lib/apt/lists" -type f ! -name lock 2>/dev/null | head -3)
[ -z "$lists" ] || fail "apt's lists are not empty: $lists"
in_root dpkg-query -W -f '${Status}' naborium 2>/dev/null | grep -q 'ok installed' &&
    fail "naborium is installed before the test installs it"

status=0
note "the bare binary, copied in and not installed"
cp "$dir/naborium" "$root/tmp/naborium"
NABORIUM_ROOT=$root NABORIUM_STATIC_QT=1 bash "$here/../x11/check_reset.sh" /tmp/naborium || status=1
rm "$root/tmp/naborium"

note "dpkg -i $(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root dpkg -i "/tmp/$(basename "$deb")" >"$root/dpkg.log" 2>&1 ||
    { cat "$root/dpkg.log"; fail "dpkg -i failed"; }
sed 's/^/   /' "$root/dpkg.log"
in_root dpkg-query -W -f '${Status}' naborium | grep -q 'ok installed' || fail "naborium is not installed"
in_root ldd /usr/bin/naborium | grep 'not found' && fail "libraries missing in the root"

installed_sessions
exit $status
