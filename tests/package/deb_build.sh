# Builds the Debian package with CPack into OUT_DIR, where package_deb_install takes it
# from, and checks its control fields and its files: dependencies found by dpkg-shlibdeps
# plus the font, and the same files as cmake --install puts in place.
# Usage: bash deb_build.sh CPACK_CONFIG OUT_DIR VERSION
set -u
config=$1
out=$2
version=$3
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$config" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack -G DEB failed"; }
cat "$out/cpack.log"

arch=$(dpkg --print-architecture)
deb=$out/naborium_${version}_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb") in $out, only: $(cd "$out" && echo *)"
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack made more than one package: ${debs[*]}"

echo "-- control fields"
dpkg-deb --field "$deb"
field() {
    dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = naborium ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
[[ $(field Maintainer) == *'<'*@example.org'>' ]] || fail "Maintainer is '$(field Maintainer)'"
depends=$(field Depends | tr -d ' ' | tr ',' '\n' | sed 's/(.*//')
# libc6 and the Qt libraries can only be there if dpkg-shlibdeps read the binary.
for package in fonts-liberation libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done
# The program uses Qt's private API (src/toolkit/screenreaderswitch.cpp): it holds only with
# the Qt it was built against, which dpkg-shlibdeps names from Qt's own symbols.
qt_version=$(dpkg-query -W -f='${Version}' libqt6core6 | sed 's/[+-].*//')
field Depends | tr ',' '\n' | grep -qx " *qt6-base-abi (= $qt_version)" ||
    fail "Depends lacks qt6-base-abi (= $qt_version): $(field Depends)"

echo "-- files"
dpkg-deb --contents "$deb" >"$out/contents"
awk '$1 !~ /^d/ { print $6 }' "$out/contents" | sed 's|^\./usr/||' | LC_ALL=C sort >"$out/files"
diff -u "$(dirname "$0")/installed-files" "$out/files" >&2 ||
    fail "the package's files differ from the expected list (- expected, + packaged)"
# Everything belongs to root, and only the program is executable.
awk '$2 != "root/root" { print "owner: " $0 }
     $1 !~ /^d/ && $6 != "./usr/bin/naborium" && $1 ~ /x/ { print "executable: " $0 }
     $6 == "./usr/bin/naborium" && $1 != "-rwxr-xr-x" { print "mode: " $0 }' \
    "$out/contents" >"$out/bad"
[ ! -s "$out/bad" ] || { cat "$out/bad" >&2; fail "wrong owners or modes in the package"; }
echo "-- passed"
