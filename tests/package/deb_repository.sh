# The Debian 12 package in the apt repository that scripts/publish keeps, signed with a
# throwaway key made here: apt on this machine, with lists, cache and sources of its own
# (the machine's apt configuration and state stay as they are) and the README's
# sources.list line for the suite debian12, reads the repository with its signature
# checked, offers naborium of this version from debian12/main, and would install it with
# what this Debian 12 machine has (apt-get -s: nothing is installed). The same repository
# signed by another key is refused.
# Usage: bash deb_repository.sh DEB_DIR VERSION
set -u
deb_dir=$1
version=$2
here=$(dirname "$0")
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() {
    echo "-- [${SECONDS}s] $*"
}
source "$here/../keys.sh"
export LC_ALL=C.UTF-8
deb=$deb_dir/naborium_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb (package_deb_build makes it)"
for tool in gpg apt-ftparchive; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh lists the packages)"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-deb-repo.XXXXXX")
trap 'gpg_home_cleanup; rm -rf "$work"' EXIT
throwaway_gpg_home "$work/gnupg"
key=$(throwaway_gpg_key 'Naborium repository test') && [ -n "$key" ] || fail "gpg could not make a key"
other_key=$(throwaway_gpg_key 'Someone else') && [ -n "$other_key" ] || fail "gpg could not make a key"

note "scripts/publish of the Debian 12 package"
mkdir "$work/release"
cp "$deb" "$work/release/naborium_${version}_debian12_amd64.deb"
make_dist "$work/dist" "$version" "$work/release/naborium_${version}_debian12_amd64.deb"
NABORIUM_GPG_KEY=$key bash "$here/../../scripts/publish" "$work/repo" "$work/dist" ||
    fail "scripts/publish failed"
[ ! -e "$work/repo/apt/dists/portable" ] || fail "a portable suite without a portable package"

# The README's line, the key where it says, and apt on lists of its own.
mkdir -p "$work/keyrings" "$work/lists/partial" "$work/cache/archives/partial"
cp "$work/repo/naborium-archive-keyring.gpg" "$work/keyrings/"
awk -v url="file://$work/repo" '/^ +deb .* debian12 main$/ { sub(/^ +/, ""); gsub(/URL/, url); print }' \
    "$work/repo/README" | sed "s|/usr/share/keyrings/|$work/keyrings/|" >"$work/naborium.list"
note "$(cat "$work/naborium.list")"
grep -q "^deb \[signed-by=$work/keyrings/naborium-archive-keyring.gpg\] file://$work/repo/apt debian12 main\$" \
    "$work/naborium.list" || fail "the README gives no sources.list line for the suite debian12"
apt_own() {
    "$@" -o Dir::Etc::sourcelist="$work/naborium.list" -o Dir::Etc::sourceparts=- \
        -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" \
        -o APT::Sandbox::User=root -o Debug::NoLocking=1
}

note "apt-get update, apt-cache policy, apt-get -s install naborium"
apt_own apt-get update >"$work/update.log" 2>&1 || { cat "$work/update.log"; fail "apt-get update failed"; }
grep -qE '^(W|E):' "$work/update.log" && { cat "$work/update.log"; fail "apt-get update warned"; }
policy=$(apt_own apt-cache policy naborium)
candidate=$(awk '/Candidate:/ { print $2 }' <<<"$policy")
[ "$candidate" = "$version" ] || fail "apt offers '$candidate', not $version: $policy"
grep -qE "file:/+${work#/}/repo/apt debian12/main" <<<"$policy" || fail "not from debian12/main: $policy"
apt_own apt-get -s install naborium >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "apt could not install naborium with what this machine has"; }
grep "^Inst naborium " "$work/install.log" || fail "apt-get -s would not install naborium: $(cat "$work/install.log")"

note "the repository signed by another key"
rm -rf "$work/lists"
mkdir -p "$work/lists/partial"
(cd "$work/repo/apt/dists/debian12" &&
    gpg --batch --yes --quiet --local-user "$other_key" --armor --clearsign --output InRelease Release &&
    gpg --batch --yes --quiet --local-user "$other_key" --armor --detach-sign --output Release.gpg Release) ||
    fail "gpg could not sign with the other key"
apt_own apt-get update >"$work/update.log" 2>&1
grep -m1 'NO_PUBKEY' "$work/update.log" || { cat "$work/update.log"; fail "apt took a repository signed by another key"; }
candidate=$(apt_own apt-cache policy naborium | awk '/Candidate:/ { print $2 }')
[ "$candidate" = "(none)" ] || [ -z "$candidate" ] || fail "apt offers '$candidate' from the refused repository"
note "passed"
