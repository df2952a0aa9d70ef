# The rpm repository that scripts/publish keeps, read by dnf as RED OS reads it, with a
# throwaway key made here: repomd.xml's signature verifies with the exported key, and dnf,
# given the README's .repo file (repo_gpgcheck on, the key from the folder), lists the
# package and its version; with the next patch version published into the same folder it
# lists both and offers the newer as the upgrade of an installed older one; a repomd.xml
# changed after signing is refused. And publish itself refuses: without a key (making no
# repository), with another key than the folder's, and a version already published with
# other bytes. dnf works in a throwaway installroot and cache, on no other repository.
# Usage: bash rpm_repository.sh BUILD_DIR VERSION
set -u
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() {
    echo "-- [${SECONDS}s] $*"
}
source "$(dirname "$0")/../keys.sh"
source "$(dirname "$0")/repository.sh"
export LC_ALL=C.UTF-8
for file in "$rpm" "$next_rpm"; do
    [ -f "$file" ] || fail "no $file (scripts/build-portable and next_version.sh make it)"
done
for tool in gpg gpgv dnf rpm createrepo_c apt-ftparchive; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/portable.sh lists the packages)"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-rpm.XXXXXX")
trap 'gpg_home_cleanup; rm -rf "$work"' EXIT
throwaway_gpg_home "$work/gnupg"
key=$(throwaway_gpg_key 'Naborium repository test') && [ -n "$key" ] || fail "gpg could not make a key"
other_key=$(throwaway_gpg_key 'Someone else') && [ -n "$other_key" ] || fail "gpg could not make a key"
repo=$work/repo
make_dist "$work/dist-$version" "$version" "$rpm"

note "without NABORIUM_GPG_KEY: refused, nothing made"
if NABORIUM_GPG_KEY= bash "$here/../../scripts/publish" "$repo" "$work/dist-$version" >"$work/out" 2>&1; then
    fail "scripts/publish made a repository without a key"
fi
sed 's/^/   /' "$work/out"
grep -q 'NABORIUM_GPG_KEY' "$work/out" || fail "scripts/publish does not say what it lacks"
[ ! -e "$repo" ] || fail "scripts/publish left $repo without a key"

note "scripts/publish of version $version"
publish "$repo" "$work/dist-$version" || fail "scripts/publish failed"
[ -f "$repo/rpm/repodata/repomd.xml.asc" ] || fail "no repomd.xml.asc"
gpgv --keyring "$repo/naborium-archive-keyring.gpg" "$repo/rpm/repodata/repomd.xml.asc" \
    "$repo/rpm/repodata/repomd.xml" 2>"$work/gpgv.log" || { cat "$work/gpgv.log"; fail "repomd.xml.asc does not verify"; }
sed 's/^/   /' "$work/gpgv.log"
gpg --batch --quiet --armor --export "$key" | cmp -s - "$repo/naborium-archive-keyring.asc" ||
    fail "the folder's naborium-archive-keyring.asc is not the signing key"

# The README's .repo file, for the folder at a file: URL, in a folder of its own.
mkdir -p "$work/repos.d"
awk '/^ +\[naborium\]$/ { on = 1 } on && !/^ +[a-z[]/ { on = 0 } on' "$repo/README" |
    sed "s/^ *//; s|URL|file://$repo|" >"$work/repos.d/naborium.repo"
sed 's/^/   /' "$work/repos.d/naborium.repo"
grep -qx 'repo_gpgcheck=1' "$work/repos.d/naborium.repo" || fail "the README's .repo file does not check the metadata's signature"
# dnf_in ROOT ARGS...: dnf on the README's repository alone, in a throwaway root and cache.
dnf_in() {
    local installroot=$1
    shift
    dnf --installroot="$installroot" --setopt=cachedir="$installroot/cache" \
        --setopt=reposdir="$work/repos.d" --releasever=1 --assumeyes "$@"
}

note "dnf list"
dnf_in "$work/root1" list --showduplicates available naborium >"$work/dnf.log" 2>&1 ||
    { cat "$work/dnf.log"; fail "dnf could not read the repository"; }
grep -E '^naborium' "$work/dnf.log" | sed 's/^/   /'
grep -qE "^naborium\.x86_64 +$version-1 +naborium *$" "$work/dnf.log" || fail "dnf does not list naborium $version-1"

note "scripts/publish of version $next into the same folder"
make_dist "$work/dist-$next" "$next" "$next_rpm"
publish "$repo" "$work/dist-$next" || fail "scripts/publish of $next failed"
gpgv --keyring "$repo/naborium-archive-keyring.gpg" "$repo/rpm/repodata/repomd.xml.asc" \
    "$repo/rpm/repodata/repomd.xml" 2>/dev/null || fail "the new repomd.xml.asc does not verify"
# A machine with the older version installed (recorded alone: this root has no glibc to
# install it into) is offered the newer one.
rpm --root "$work/root2" --justdb --nodeps --noscripts -i "$rpm" 2>/dev/null ||
    fail "rpm could not record $rpm in the root"
dnf_in "$work/root2" list --showduplicates naborium >"$work/dnf.log" 2>&1 ||
    { cat "$work/dnf.log"; fail "dnf could not read the repository"; }
grep -E '^naborium' "$work/dnf.log" | sed 's/^/   /'
for want in "$version-1 +@System" "$next-1 +naborium" "$version-1 +naborium"; do
    grep -qE "^naborium\.x86_64 +$want *$" "$work/dnf.log" || fail "dnf does not list $want"
done
dnf_in "$work/root2" list --upgrades >"$work/dnf.log" 2>&1 || { cat "$work/dnf.log"; fail "dnf list --upgrades failed"; }
grep -qE "^naborium\.x86_64 +$next-1 +naborium *$" "$work/dnf.log" || { cat "$work/dnf.log"; fail "dnf offers no upgrade to $next"; }

note "a repomd.xml changed after signing is refused"
sed -i 's|<revision>|<revision>1|' "$repo/rpm/repodata/repomd.xml"
dnf_in "$work/root3" list available naborium >"$work/dnf.log" 2>&1 &&
    { cat "$work/dnf.log"; fail "dnf read a repository whose repomd.xml does not match its signature"; }
grep -i 'signature' "$work/dnf.log" | sed 's/^/   /'
grep -qi 'GPG signature verification error' "$work/dnf.log" || { cat "$work/dnf.log"; fail "dnf did not refuse the signature"; }
rm -rf "$repo"

note "scripts/publish refuses another key, and other bytes under a published name"
publish "$repo" "$work/dist-$version" >/dev/null || fail "scripts/publish failed"
if NABORIUM_GPG_KEY=$other_key bash "$here/../../scripts/publish" "$repo" "$work/dist-$next" >"$work/out" 2>&1; then
    fail "scripts/publish signed the folder with another key"
fi
sed 's/^/   /' "$work/out"
[ ! -e "$repo/rpm/$(basename "$next_rpm")" ] || fail "scripts/publish added a package though it refused"
# The newer package under the older one's name: a rebuilt version.
mkdir "$work/rebuilt"
cp "$next_rpm" "$work/rebuilt/$(basename "$rpm")"
make_dist "$work/dist-rebuilt" "$version" "$work/rebuilt/$(basename "$rpm")"
if publish "$repo" "$work/dist-rebuilt" >"$work/out" 2>&1; then
    fail "scripts/publish replaced a published package with other bytes"
fi
sed 's/^/   /' "$work/out"
cmp -s "$rpm" "$repo/rpm/$(basename "$rpm")" || fail "the published package was changed"
note "passed"
