# Sourced by scripts/release and scripts/publish: signing with the maintainer's keys, where
# the environment names them.
#   NABORIUM_GPG_KEY                 an OpenPGP key id in the ordinary GnuPG home: signs
#                                    SHA256SUMS and the repositories
#   NABORIUM_CODESIGN_CERT, _KEY     an Authenticode certificate (chain) and its key, PEM
#                                    files: sign the .exe and the MSI
#   NABORIUM_CODESIGN_TIMESTAMP_URL  an RFC 3161 time-stamping server, if any
# Nothing secret is printed: the key files are only named to gpg and osslsigncode. gpg's
# agent asks for a key's passphrase itself; for an encrypted code-signing key it is asked
# here, once, on the terminal, and handed to osslsigncode through a pipe, never as an
# argument or a file.

# The public key's files, in dist/ and beside the repositories: binary for apt's signed-by,
# armored for dnf's gpgkey and for gpg --import.
keyring_name=naborium-archive-keyring

signing_fail() {
    echo "signing: $*" >&2
    return 1
}

# gpg_key_ready: NABORIUM_GPG_KEY names a secret key gpg can sign with.
gpg_key_ready() {
    gpg --batch --list-secret-keys -- "$NABORIUM_GPG_KEY" >/dev/null 2>&1 ||
        signing_fail "NABORIUM_GPG_KEY=$NABORIUM_GPG_KEY is no secret key in the GnuPG home"
}

# gpg_sign FILE OUT MODE: an armored signature of FILE into OUT, MODE --detach-sign or
# --clearsign (apt's InRelease).
gpg_sign() {
    gpg --batch --yes --quiet --local-user "$NABORIUM_GPG_KEY" --armor "$3" \
        --output "$2.tmp" -- "$1" && mv "$2.tmp" "$2"
}

# export_public_key DIR: the public key into DIR/$keyring_name.gpg and .asc.
export_public_key() {
    gpg --batch --export --export-options export-minimal -- "$NABORIUM_GPG_KEY" \
        >"$1/$keyring_name.gpg"
    gpg --batch --armor --export --export-options export-minimal -- "$NABORIUM_GPG_KEY" \
        >"$1/$keyring_name.asc"
    [ -s "$1/$keyring_name.gpg" ] || signing_fail "gpg exported no public key for $NABORIUM_GPG_KEY"
}

# key_fingerprints FILE: the primary keys' fingerprints in a key file, one a line.
key_fingerprints() {
    gpg --batch --with-colons --show-keys -- "$1" 2>/dev/null |
        awk -F: '$1 == "pub" { want = 1 } $1 == "fpr" && want { print $10; want = 0 }'
}

# codesign FILE: FILE (an .exe or an MSI) signed in place with SHA-256, time-stamped where a
# server is named. The signature is added to the reproducible file and nothing else
# changes: osslsigncode remove-signature must give back the very bytes that were signed,
# else the release stops.
codesign() {
    local file=$1 work
    work=$(mktemp -d)
    local options=()
    [ -z "${NABORIUM_CODESIGN_TIMESTAMP_URL:-}" ] || options+=(-ts "$NABORIUM_CODESIGN_TIMESTAMP_URL")
    [ -z "${codesign_passphrase:-}" ] || options+=(-readpass /dev/stdin)
    printf '%s' "${codesign_passphrase:-}" |
        osslsigncode sign -certs "$NABORIUM_CODESIGN_CERT" -key "$NABORIUM_CODESIGN_KEY" \
        -h sha256 -n 'Набориум' "${options[@]}" -in "$file" -out "$work/signed" >"$work/log" 2>&1 ||
        {
            cat "$work/log" >&2
            rm -rf "$work"
            signing_fail "osslsigncode could not sign $(basename "$file")"
            return 1
        }
    osslsigncode remove-signature -in "$work/signed" -out "$work/unsigned" >"$work/log" 2>&1 &&
        cmp -s "$file" "$work/unsigned" ||
        {
            rm -rf "$work"
            signing_fail "$(basename "$file") without its signature is not the file that was signed"
            return 1
        }
    chmod --reference="$file" "$work/signed"
    mv "$work/signed" "$file"
    rm -rf "$work"
}

# sign_release DIST: signs what DIST holds, after scripts/release wrote its SHA256SUMS.
# First the Windows files with the Authenticode key: the .exe and the MSI, each on its own.
# The MSI keeps the unsigned program inside, so that every file's unsigned content is
# what the source builds; Windows Installer checks the MSI's signature over all it holds.
# Then SHA256SUMS anew, the same files with the sums of the files as published, signed
# with the OpenPGP key into SHA256SUMS.asc, and that key's public half beside it.
# Without keys, one line says what stays unsigned.
sign_release() {
    local dist=$1 file unsigned=()
    local gpg_key=${NABORIUM_GPG_KEY:-} cert=${NABORIUM_CODESIGN_CERT:-} key=${NABORIUM_CODESIGN_KEY:-}
    [ -f "$dist/SHA256SUMS" ] || { signing_fail "no $dist/SHA256SUMS"; return 1; }
    # Half a code-signing set is a mistake, not a wish for an unsigned release.
    if [ -n "$cert" ] || [ -n "$key" ]; then
        [ -n "$cert" ] && [ -n "$key" ] ||
            { signing_fail "NABORIUM_CODESIGN_CERT and NABORIUM_CODESIGN_KEY go together"; return 1; }
        [ -f "$cert" ] && [ -f "$key" ] ||
            { signing_fail "NABORIUM_CODESIGN_CERT or NABORIUM_CODESIGN_KEY names no file"; return 1; }
    fi
    [ -z "$gpg_key" ] || gpg_key_ready || return 1

    if [ -n "$cert" ]; then
        codesign_passphrase=""
        if grep -q 'ENCRYPTED' "$key"; then
            ( : </dev/tty ) 2>/dev/null || {
                signing_fail "NABORIUM_CODESIGN_KEY is encrypted, and there is no terminal to ask its passphrase on"
                return 1
            }
            read -rsp "Passphrase of $(basename "$key"): " codesign_passphrase </dev/tty
            echo >&2
        fi
        for file in "$dist"/*.exe "$dist"/*.msi; do
            [ -f "$file" ] || continue
            codesign "$file" || return 1
            echo "signed $(basename "$file") (Authenticode, SHA-256${NABORIUM_CODESIGN_TIMESTAMP_URL:+, time-stamped})"
        done
        codesign_passphrase=""
        # The same names, in the same order, with the sums of the signed files.
        (cd "$dist" && awk '{ sub(/^[0-9a-f]+ [ *]/, ""); print }' SHA256SUMS |
            tr '\n' '\0' | xargs -0 sha256sum -- >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
    else
        unsigned+=("the .exe and the MSI (no NABORIUM_CODESIGN_CERT and NABORIUM_CODESIGN_KEY)")
    fi

    if [ -n "$gpg_key" ]; then
        gpg_sign "$dist/SHA256SUMS" "$dist/SHA256SUMS.asc" --detach-sign || return 1
        export_public_key "$dist" || return 1
        echo "signed SHA256SUMS into SHA256SUMS.asc (OpenPGP key $gpg_key); public key: $keyring_name.gpg, $keyring_name.asc"
    else
        unsigned+=("SHA256SUMS (no NABORIUM_GPG_KEY)")
    fi
    if [ ${#unsigned[@]} -eq 2 ]; then
        echo "The release is unsigned: ${unsigned[0]}, ${unsigned[1]}."
    elif [ ${#unsigned[@]} -eq 1 ]; then
        echo "Unsigned: ${unsigned[0]}."
    fi
}
