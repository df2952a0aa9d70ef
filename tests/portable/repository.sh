# What the tests of the repositories that scripts/publish keeps share; sourced after
# tests/x11/lib.sh (or anything that defines fail and note) and ../keys.sh.
# Sets here, dir, version, next (one patch version up) and the packages of both versions,
# from the usage "SCRIPT BUILD_DIR VERSION"; next_version.sh made the newer ones.
here=$(dirname "${BASH_SOURCE[0]}")
dir=$1
version=$2
next=$(awk -F. -v OFS=. '{ $NF = $NF + 1; print }' <<<"$version")
deb=$dir/naborium_${version}_amd64.deb
rpm=$dir/naborium-$version-1.x86_64.rpm
next_deb=$dir/next-version/naborium_${next}_amd64.deb
next_rpm=$dir/next-version/naborium-$next-1.x86_64.rpm

# publish REPO_DIR DIST_DIR, with the throwaway key.
publish() {
    NABORIUM_GPG_KEY=$key bash "$here/../../scripts/publish" "$@"
}

# readme_lines REPO_DIR PATTERN URL: the lines of REPO_DIR/README that match PATTERN (awk),
# unindented, with the placeholder URL given its value: what an administrator copies.
readme_lines() {
    awk -v url="$3" "$2"' { sub(/^ +/, ""); gsub(/URL/, url); print }' "$1/README"
}
