# Throwaway keys for the tests of signing and of the repositories, made by the test in a
# folder of its own and gone with it: nothing of the machine's own GnuPG home or
# certificates is read or changed. Sourced; the caller removes the folder it names.

# throwaway_gpg_home DIR: a new GnuPG home in DIR, exported as GNUPGHOME, whose agent is
# ended when the shell exits (gpg_home_cleanup, to call from the caller's EXIT trap).
throwaway_gpg_home() {
    export GNUPGHOME=$1
    mkdir -p "$GNUPGHOME"
    chmod 700 "$GNUPGHOME"
}

gpg_home_cleanup() {
    [ -z "${GNUPGHOME:-}" ] || gpgconf --kill all 2>/dev/null || true
}

# throwaway_gpg_key NAME: a signing key without a passphrase for "NAME <test@example.org>"
# in $GNUPGHOME; prints its fingerprint.
throwaway_gpg_key() {
    gpg --batch --quiet --passphrase '' --quick-gen-key "$1 <test@example.org>" default sign never \
        2>/dev/null || return 1
    gpg --batch --with-colons --list-secret-keys -- "$1 <test@example.org>" 2>/dev/null |
        awk -F: '$1 == "fpr" { print $10; exit }'
}

# throwaway_codesign_cert DIR: DIR/cert.pem, a self-signed certificate for code signing,
# and DIR/key.pem, its key without a passphrase.
throwaway_codesign_cert() {
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Naborium test code signing' \
        -addext 'keyUsage=critical,digitalSignature' -addext 'extendedKeyUsage=codeSigning' \
        -keyout "$1/key.pem" -out "$1/cert.pem" 2>/dev/null
}

# make_dist DIR VERSION FILE...: a release folder as scripts/release leaves it before
# signing: the files, VERSION and SHA256SUMS.
make_dist() {
    local out=$1 version=$2
    shift 2
    mkdir -p "$out"
    [ $# -eq 0 ] || cp "$@" "$out/"
    echo "$version" >"$out/VERSION"
    (cd "$out" && sha256sum -- naborium* >SHA256SUMS)
}
