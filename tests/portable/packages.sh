# The portable program's two packages, as cpack made them in the build folder: the same
# files as the Debian package plus the licence of the faces the program carries; formats
# that Debian 10's dpkg and older rpm read (gzip and xz, no zstd) and no scriptlets; the .deb
# depends on no Qt and no font, the .rpm requires only glibc and the X11 desktop's
# libraries; lintian and rpmlint find nothing but what is explained below.
# Usage: bash packages.sh BUILD_DIR VERSION
set -u
dir=$1
version=$2
export LC_ALL=C.UTF-8
font_licence=share/doc/naborium/LiberationSans-OFL-1.1.txt
expected_files=$dir/expected-files
{ cat "$(dirname "$0")/../package/installed-files"; echo "$font_licence"; } | sort >"$expected_files"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in lintian rpmlint rpm dpkg-deb; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/portable.sh lists the packages)"
done
deb=$dir/naborium_${version}_amd64.deb
rpm=$dir/naborium-$version-1.x86_64.rpm
[ -f "$deb" ] || fail "no $(basename "$deb") in $dir (scripts/build-portable makes it)"
[ -f "$rpm" ] || fail "no $(basename "$rpm") in $dir (scripts/build-portable makes it)"

echo "-- the files"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort >"$dir/deb-files"
rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" 2>/dev/null |
    awk '$1 !~ /^d/ {print $2}' | sed 's|^/usr/||' | sort >"$dir/rpm-files"
diff -u "$expected_files" "$dir/deb-files" || fail "the .deb's files differ from the Debian package's and the font licence"
diff -u "$expected_files" "$dir/rpm-files" || fail "the .rpm's files differ from the Debian package's and the font licence"
dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/$font_licence" | grep -q '^SIL OPEN FONT LICENSE Version 1.1' ||
    fail "the .deb's $font_licence is not the SIL Open Font License"

echo "-- the formats"
members=$(ar t "$deb" | tr '\n' ' ')
echo ".deb members: $members"
# CPack packs the control files with gzip whatever it packs the data with.
[ "$members" = "debian-binary control.tar.gz data.tar.xz " ] ||
    fail "the .deb's members are not debian-binary, control.tar.gz, data.tar.xz: $members"
payload=$(rpm -qp --qf '%{PAYLOADCOMPRESSOR}' "$rpm" 2>/dev/null)
echo ".rpm payload: $payload"
[ "$payload" = xz ] || fail "the .rpm's payload is compressed with '$payload', not xz"

echo "-- no scriptlets"
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
echo ".deb control files: $control"
[ "$control" = "control md5sums " ] || fail "the .deb has more than its control and md5sums: $control"
scripts=$(rpm -qp --scripts --triggers "$rpm" 2>/dev/null)
[ -z "$scripts" ] || fail "the .rpm has scriptlets: $scripts"

echo "-- the .deb's dependencies"
depends=$(dpkg-deb --field "$deb" Depends)
echo "$depends"
grep -qi 'qt' <<<"$depends" && fail "the .deb depends on Qt"
# Debian's font packages are fonts-*, ttf-* and xfonts-*.
fonts=$(dpkg-deb --field "$deb" Depends Pre-Depends Recommends | tr ',|' '\n\n' |
    sed -E 's/^[A-Za-z-]+: //; s/^ *//; s/[ (].*//' | grep -E '^(fonts-|ttf-|xfonts-)' | tr '\n' ' ')
[ -z "$fonts" ] || fail "the .deb asks for font packages: $fonts"

echo "-- the .rpm's requirements"
requires=$(rpm -qp --requires "$rpm" 2>/dev/null)
echo "$requires"
# What each names, without its versions and its "(64bit)": no font(…) among them.
allowed='^(rpmlib|rtld)$|^(libc|libm|libpthread|libdl|librt|ld-linux-x86-64)\.so\.[0-9]+$'
allowed+='|^(libX11|libX11-xcb|libxcb|libxcb-[a-z-]+|libxkbcommon|libxkbcommon-x11|libfontconfig|libfreetype)\.so\.[0-9]+$'
unexpected=$(sed -E 's/\(.*$//' <<<"$requires" | sort -u | grep -vE "$allowed" | tr '\n' ' ')
[ -z "$unexpected" ] || fail "the .rpm requires more: $unexpected"
grep -q 'libxcb\.so\.1' <<<"$requires" || fail "the .rpm's requirements were not found from the binary"
grep -E 'GLIBC_2\.(29|[3-9][0-9])' <<<"$requires" && fail "the .rpm requires a glibc newer than 2.28"

echo "-- lintian"
# Findings that stay, each for its reason:
#  embedded-library: Qt's bundled libjpeg, libpng and zlib are linked in, which is what
#   makes the program run where they are missing or of another version;
#  no-changelog: CPack builds the package, not a Debian source package with its changelog;
#  no-manual-page: a desktop program without options, started from the menu.
lintian --tag-display-limit 0 "$deb" >"$dir/lintian.txt" 2>&1
cat "$dir/lintian.txt"
kept='embedded-library|no-changelog|no-manual-page'
remaining=$(grep -E '^[EW]:' "$dir/lintian.txt" | grep -vE "^[EW]: naborium: ($kept) ")
[ -z "$remaining" ] || fail "lintian: $remaining"

echo "-- rpmlint"
# Findings that stay, each for its reason:
#  no-signature: a distribution, or the lab, signs the packages it installs with its key;
#  no-manual-page-for-binary: as for lintian;
#  invalid-license (for MIT and for OFL-1.1): Debian's rpmlint has no list of valid
#   licences, so it takes none; both are the licences' SPDX names, of the program and of
#   the faces it carries.
rpmlint "$rpm" >"$dir/rpmlint.txt" 2>&1
cat "$dir/rpmlint.txt"
kept='no-signature|no-manual-page-for-binary|invalid-license'
remaining=$(grep -E ': [EW]: ' "$dir/rpmlint.txt" | grep -vE ": [EW]: ($kept)( |$)")
[ -z "$remaining" ] || fail "rpmlint: $remaining"
echo "passed"
