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

deb=$dir/naborium_${version}_amd64.deb
rpm=$dir/naborium-$version-1.x86_64.rpm
[ -f "$deb" ] || fail "no $(basename "$deb") in $dir (scripts/build-portable makes it)"
[ -f "$rpm" ] || fail "no $(basename "$rpm") in $dir (scripts/build-portable makes it)"

echo "-- the files"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort >"$dir/deb-files"
rpm -qlp "$rpm" 2>/dev/null | sed 's|^/usr/||' | sort >"$dir/rpm-files"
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
allowed='^(rpmlib\(.*\)|font\(liberationsans\)'
allowed+='|(libc|libm|libpthread|libdl|librt)\.so\.[0-9]+(\(GLIBC_[0-9.]+\))?\(64bit\)|ld-linux-x86-64\.so\.2(\(GLIBC_[0-9.]+\))?\(64bit\)'
allowed+='|(libX11|libX11-xcb|libxcb|libxcb-[a-z-]+|libxkbcommon|libxkbcommon-x11|libfontconfig|libfreetype)\.so\.[0-9]+\(\)\(64bit\))$'
unexpected=$(grep -vE "$allowed" <<<"$requires" | tr '\n' ' ')
[ -z "$unexpected" ] || fail "the .rpm requires more: $unexpected"
grep -q 'libxcb\.so\.1' <<<"$requires" || fail "the .rpm's requirements were not found from the binary"
grep -E 'GLIBC_2\.(29|[3-9][0-9])' <<<"$requires" && fail "the .rpm requires a glibc newer than 2.28"

echo "-- lintian"
# Findings that stay, each for its reason:
#  no-changelog, no-manual-page: the package is built by CPack, not from a Debian source
#   package; the program has no command-line use to document.
#  embedded-library: Qt's bundled libpng, zlib and others are linked in, which is what
#   makes the program portable.
#  copyright-without-copyright-notice? MIT text without Debian's machine-readable form.
lintian --no-tag-display-limit "$deb" >"$dir/lintian.txt" 2>&1
cat "$dir/lintian.txt"
kept='no-changelog|no-manual-page|embedded-library|copyright-without-copyright-notice|statically-linked-binary'
remaining=$(grep -E '^[EW]:' "$dir/lintian.txt" | grep -vE " ($kept)( |$)")
[ -z "$remaining" ] || fail "lintian: $remaining"

echo "-- rpmlint"
rpmlint "$rpm" >"$dir/rpmlint.txt" 2>&1
cat "$dir/rpmlint.txt"
kept='no-changelogname-tag|no-manual-page-for-binary'
remaining=$(grep -E ': [EW]: ' "$dir/rpmlint.txt" | grep -vE ": [EW]: ($kept)( |$)")
[ -z "$remaining" ] || fail "rpmlint: $remaining"
echo "passed"
