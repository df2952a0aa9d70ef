# The portable packages one patch version up, packed again by cpack from the same build
# tree into BUILD_DIR/next-version/, for the tests in which a lab upgrades from the
# repository: the same program under a newer version is what apt and dnf must take.
# Usage: bash next_version.sh BUILD_DIR VERSION
set -eu
dir=$1
version=$2
next=$(awk -F. -v OFS=. '{ $NF = $NF + 1; print }' <<<"$version")
out=$dir/next-version
rm -rf "$out"
mkdir -p "$out"
(cd "$dir" && cpack -G "DEB;RPM" -D CPACK_PACKAGE_VERSION="$next" -B "$out" >"$out/cpack.log" 2>&1) ||
    { tail -30 "$out/cpack.log"; echo "FAIL: cpack could not pack version $next" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
for file in "naborium_${next}_amd64.deb" "naborium-$next-1.x86_64.rpm"; do
    [ -f "$out/$file" ] || { ls "$out"; echo "FAIL: no $file" >&2; exit 1; }
done
[ "$(dpkg-deb -f "$out/naborium_${next}_amd64.deb" Version)" = "$next" ] ||
    { echo "FAIL: the .deb does not say version $next" >&2; exit 1; }
ls -l "$out"
