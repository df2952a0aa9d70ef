# A lab machine on the apt repository that scripts/publish keeps, signed with a throwaway
# key made here: a copy of Debian 11's minimal root (standing in for Astra Linux 1.7) gets
# the public key and the README's sources.list line for the portable suite, with apt's
# signature checks as they are; apt-get install naborium takes the package from there,
# the rest from Debian 11's archive, and the program passes the start and the
# check-and-reset session. The next patch version published into the same folder is what
# apt-get upgrade then takes, while a copy of that folder whose signature does not match
# (its InRelease changed, its index changed under the signature, or signed by another
# key) is refused and leaves the machine on the version it has. apt-get purge leaves none
# of the package's files. Needs root, the root that scripts/portable.sh makes
# (NABORIUM_BASE_ROOT), a display, and the packages of next_version.sh; skipped (exit 77)
# without the first three.
# Usage: bash debian11_repository.sh BUILD_DIR VERSION
source "$(dirname "$0")/../x11/lib.sh"
source "$(dirname "$0")/root.sh"
source "$(dirname "$0")/../keys.sh"
source "$(dirname "$0")/repository.sh"
[ -f "$next_deb" ] || fail "no $next_deb (next_version.sh makes it)"
for tool in gpg apt-ftparchive createrepo_c; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/portable.sh lists the packages)"
done

copy_root NABORIUM_BASE_ROOT /usr/bin/apt-get
work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-repo.XXXXXX")
trap 'gpg_home_cleanup; rm -rf "$root" "$work"' EXIT
throwaway_gpg_home "$work/gnupg"
key=$(throwaway_gpg_key 'Naborium repository test') && [ -n "$key" ] || fail "gpg could not make a key"
other_key=$(throwaway_gpg_key 'Someone else') && [ -n "$other_key" ] || fail "gpg could not make a key"

note "scripts/publish of version $version"
make_dist "$work/dist-$version" "$version" "$deb"
publish "$work/repo" "$work/dist-$version" || fail "scripts/publish failed"

# serve FOLDER: FOLDER is what the school's server offers, here at file:/srv/naborium.
serve() {
    rm -rf "$root/srv/naborium"
    mkdir -p "$root/srv"
    cp -a "$1" "$root/srv/naborium"
}
serve "$work/repo"
# As the README tells the administrator.
cp "$work/repo/naborium-archive-keyring.gpg" "$root/usr/share/keyrings/"
readme_lines "$work/repo" '/^ +deb .* portable main$/' file:/srv/naborium \
    >"$root/etc/apt/sources.list.d/naborium.list"
note "sources.list.d/naborium.list: $(cat "$root/etc/apt/sources.list.d/naborium.list")"
grep -q '^deb \[signed-by=/usr/share/keyrings/naborium-archive-keyring.gpg\] file:/srv/naborium/apt portable main$' \
    "$root/etc/apt/sources.list.d/naborium.list" || fail "the README gives no sources.list line for the portable suite"
# Nothing may loosen apt's checks.
grep -rsiE 'trusted=yes|allow-insecure|AllowUnauthenticated|AllowInsecure' "$root/etc/apt" &&
    fail "the root's apt configuration loosens its signature checks"

# ours_update: apt-get update of the repository alone, its output in $work/update.log.
ours_update() {
    in_root apt-get update -o Dir::Etc::sourcelist=sources.list.d/naborium.list \
        -o Dir::Etc::sourceparts=- -o APT::Get::List-Cleanup=0 >"$work/update.log" 2>&1
}
installed_version() {
    in_root dpkg-query -W -f '${Status} ${Version}' naborium 2>/dev/null | sed -n 's/^install ok installed //p'
}

note "apt-get update && apt-get install naborium"
in_root apt-get update -q >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get update failed"; }
grep -E 'naborium|W:|E:' "$work/apt.log" | sed 's/^/   /'
grep -qE '^(W|E):.*naborium' "$work/apt.log" && fail "apt-get update warned about the repository"
in_root apt-get install -y -q naborium >>"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt could not install naborium from the repository"; }
[ "$(installed_version)" = "$version" ] || fail "installed: '$(installed_version)', not $version"
in_root apt-cache policy naborium | grep -q 'file:/srv/naborium/apt portable/main' ||
    fail "naborium did not come from the repository: $(in_root apt-cache policy naborium)"
files=$(in_root dpkg-query -L naborium)

status=0
installed_sessions
[ $status -eq 0 ] || fail "the program installed from the repository failed its sessions"

note "scripts/publish of version $next into the same folder"
make_dist "$work/dist-$next" "$next" "$next_deb"
publish "$work/repo" "$work/dist-$next" || fail "scripts/publish of $next failed"
grep -q "^Version: $version\$" "$work/repo/apt/dists/portable/main/binary-amd64/Packages" ||
    fail "the older version left the index"

note "a repository whose signature does not match is refused"
# name|what apt says|the change to a copy of the folder, in the copy's apt/dists/portable
while IFS='|' read -r name says change; do
    rm -rf "$work/bad"
    cp -a "$work/repo" "$work/bad"
    (cd "$work/bad/apt/dists/portable" && eval "$change") || fail "could not make the case $name"
    serve "$work/bad"
    ours_update
    grep -q "$says" "$work/update.log" || { cat "$work/update.log"; fail "$name: apt did not say $says"; }
    echo "   $name: $(grep -m1 "$says" "$work/update.log" | sed 's/^ *//')"
    candidate=$(in_root apt-cache policy naborium | awk '/Candidate:/ { print $2 }')
    [ "$candidate" = "$version" ] || fail "$name: apt offers '$candidate' from the refused repository"
    in_root apt-get upgrade -y -q >"$work/upgrade.log" 2>&1
    [ "$(installed_version)" = "$version" ] || fail "$name: apt-get upgrade took '$(installed_version)'"
done <<EOF
InRelease changed|BADSIG|sed -i 's/^Label: Naborium\$/Label: Someone/' InRelease && sed -i 's/^Label: Naborium\$/Label: Someone/' Release
index changed under the signature|Hash Sum mismatch|sed -i '0,/^Version: .*/s//Version: 9.9.9/' main/binary-amd64/Packages && rm main/binary-amd64/Packages.gz main/binary-amd64/Packages.xz
signed by another key|NO_PUBKEY|for m in --clearsign:InRelease --detach-sign:Release.gpg; do gpg --batch --yes --quiet --local-user $other_key --armor \${m%%:*} --output \${m#*:} Release || exit 1; done
EOF

note "apt-get update && apt-get upgrade"
serve "$work/repo"
ours_update || { cat "$work/update.log"; fail "apt-get update failed"; }
grep -qE '^(W|E):' "$work/update.log" && { cat "$work/update.log"; fail "apt-get update warned"; }
in_root apt-get upgrade -y -q >"$work/upgrade.log" 2>&1 || { cat "$work/upgrade.log"; fail "apt-get upgrade failed"; }
grep -E '^(Unpacking|Setting up) ' "$work/upgrade.log" | sed 's/^/   /'
[ "$(installed_version)" = "$next" ] || fail "after apt-get upgrade: '$(installed_version)', not $next"

note "apt-get purge naborium"
in_root apt-get purge -y -q naborium >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge failed"; }
[ -z "$(installed_version)" ] || fail "naborium is still installed"
left=""
while IFS= read -r path; do
    # Folders the package shares with others (/usr/share/applications, ...) stay.
    [ -d "$root$path" ] && [ ! -L "$root$path" ] && continue
    [ -e "$root$path" ] || [ -L "$root$path" ] && left="$left $path"
done <<<"$files"
[ -z "$left" ] || fail "left after the removal:$left"
note "passed"
