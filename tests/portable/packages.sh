# The portable program's two packages, as cpack made them in the build folder: the same
# files as the Debian package; the .deb depends on no Qt, the .rpm requires only glibc,
# the X11 desktop's libraries and the font; lintian and rpmlint find nothing but what
# is explained below.
# Usage: bash packages.sh BUILD_DIR VERSION
set -u
dir=$1
version=$2
export LC_ALL=C.UTF-8
expected_files=$(dirname "$0")/../package/installed-files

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
diff -u <(sort "$expected_files") "$dir/deb-files" || fail "the .deb's files differ from the Debian package's"
diff -u <(sort "$expected_files") "$dir/rpm-files" || fail "the .rpm's files differ from the Debian package's"

echo "-- the .deb's dependencies"
depends=$(dpkg-deb --field "$deb" Depends)
echo "$depends"
grep -qi 'qt' <<<"$depends" && fail "the .deb depends on Qt"
grep -q 'fonts-liberation' <<<"$depends" || fail "the .deb does not bring the font"

echo "-- the .rpm's requirements"
requires=$(rpm -qp --requires "$rpm" 2>/dev/null)
echo "$requires"
# What each names, without its versions and its "(64bit)".
allowed='^(rpmlib|rtld|font)$|^(libc|libm|libpthread|libdl|librt|ld-linux-x86-64)\.so\.[0-9]+$'
allowed+='|^(libX11|libX11-xcb|libxcb|libxcb-[a-z-]+|libxkbcommon|libxkbcommon-x11|libfontconfig|libfreetype)\.so\.[0-9]+$'
unexpected=$(sed -E 's/\(.*$//' <<<"$requires" | sort -u | grep -vE "$allowed" | tr '\n' ' ')
[ -z "$unexpected" ] || fail "the .rpm requires more: $unexpected"
grep -qx 'font(liberationsans)' <<<"$requires" || fail "the .rpm does not require the font"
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
#  invalid-license: Debian's rpmlint has no list of valid licences, so it takes none; MIT
#   is the licence's SPDX name.
rpmlint "$rpm" >"$dir/rpmlint.txt" 2>&1
cat "$dir/rpmlint.txt"
kept='no-signature|no-manual-page-for-binary|invalid-license'
remaining=$(grep -E ': [EW]: ' "$dir/rpmlint.txt" | grep -vE ": [EW]: ($kept)( |$)")
[ -z "$remaining" ] || fail "rpmlint: $remaining"
echo "passed"
