# The release signed as scripts/release signs it (sign_release of scripts/signing.sh), with
# a throwaway OpenPGP key and a throwaway self-signed code-signing certificate made here:
# SHA256SUMS lists the files as published and its signature verifies with the public key
# put beside it; the .exe and the MSI verify against the certificate, and without their
# signatures they are the build's own bytes again, time-stamped too (by a server of the
# test's own on the loopback); the signed MSI installs and removes silently under Wine,
# and the signed .exe starts. Without keys, or with half a
# code-signing set, nothing is signed and the release says so, or stops.
# Usage: bash signed_release.sh naborium.exe naborium-VERSION-x64.msi VERSION
source "$(dirname "$0")/wine.sh"
source "$(dirname "$0")/../keys.sh"
source "$(dirname "$0")/../../scripts/signing.sh"
exe=$1
msi=$2
version=$3
here=$(dirname "$0")
[ -f "$exe" ] || fail "no $exe"
[ -f "$msi" ] || fail "no $msi"
for tool in osslsigncode openssl gpg gpgv; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/windows.sh lists the packages)"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-signed.XXXXXX")
script_cleanup() {
    [ -z "${tsa_pid:-}" ] || kill "$tsa_pid" 2>/dev/null
    gpg_home_cleanup
    rm -rf "$work"
}
trap script_cleanup EXIT
unset NABORIUM_GPG_KEY NABORIUM_CODESIGN_CERT NABORIUM_CODESIGN_KEY NABORIUM_CODESIGN_TIMESTAMP_URL

exe_name=naborium-$version-x64.exe
msi_name=naborium-$version-x64.msi
# new_dist NAME: a release folder with the build's .exe and MSI, as scripts/release makes it.
new_dist() {
    mkdir -p "$work/$1"
    cp "$exe" "$work/$1/$exe_name"
    cp "$msi" "$work/$1/$msi_name"
    make_dist "$work/$1" "$version"
}

note "without keys: unsigned, in one line"
new_dist unsigned
sums_before=$(cat "$work/unsigned/SHA256SUMS")
sign_release "$work/unsigned" >"$work/unsigned.out" 2>&1 || fail "sign_release without keys failed: $(cat "$work/unsigned.out")"
cat "$work/unsigned.out"
[ "$(wc -l <"$work/unsigned.out")" -eq 1 ] && grep -q 'unsigned' "$work/unsigned.out" ||
    fail "an unsigned release should say so in one line"
[ "$(cat "$work/unsigned/SHA256SUMS")" = "$sums_before" ] || fail "SHA256SUMS changed without keys"
cmp -s "$exe" "$work/unsigned/$exe_name" && cmp -s "$msi" "$work/unsigned/$msi_name" ||
    fail "the files changed without keys"
[ -z "$(find "$work/unsigned" -name '*.asc' -o -name '*.gpg')" ] || fail "signatures without keys"

throwaway_gpg_home "$work/gnupg"
key=$(throwaway_gpg_key 'Naborium release test') && [ -n "$key" ] || fail "gpg could not make a key"
throwaway_codesign_cert "$work" || fail "openssl could not make a certificate"

note "half a code-signing set, or a key gpg lacks: the release stops"
# variable=value pairs, each a mistake sign_release must refuse.
while read -r case; do
    new_dist refused
    # shellcheck disable=SC2086
    if env $case bash -c 'source "$1"; sign_release "$2"' _ "$here/../../scripts/signing.sh" \
        "$work/refused" >"$work/refused.out" 2>&1; then
        fail "sign_release went on with $case: $(cat "$work/refused.out")"
    fi
    echo "   $case: $(tail -1 "$work/refused.out")"
    cmp -s "$exe" "$work/refused/$exe_name" || fail "the .exe was changed though signing stopped ($case)"
    rm -rf "$work/refused"
done <<EOF
NABORIUM_CODESIGN_CERT=$work/cert.pem
NABORIUM_CODESIGN_KEY=$work/key.pem
NABORIUM_CODESIGN_CERT=$work/cert.pem NABORIUM_CODESIGN_KEY=$work/none.pem
NABORIUM_GPG_KEY=0123456789ABCDEF0123456789ABCDEF01234567
EOF

note "signed with both keys"
new_dist signed
dist=$work/signed
NABORIUM_GPG_KEY=$key NABORIUM_CODESIGN_CERT=$work/cert.pem NABORIUM_CODESIGN_KEY=$work/key.pem \
    sign_release "$dist" || fail "sign_release failed"
for file in SHA256SUMS.asc naborium-archive-keyring.gpg naborium-archive-keyring.asc; do
    [ -s "$dist/$file" ] || fail "no $file in the signed release"
done
(cd "$dist" && sha256sum -c SHA256SUMS) || fail "SHA256SUMS does not list the files as published"
grep -q "  $exe_name\$" "$dist/SHA256SUMS" && grep -q "  $msi_name\$" "$dist/SHA256SUMS" ||
    fail "SHA256SUMS lost a file: $(cat "$dist/SHA256SUMS")"
# Checked with the exported key alone, as a school's IT service checks it.
gpgv --keyring "$dist/naborium-archive-keyring.gpg" "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS" \
    2>"$work/gpgv.log" || { cat "$work/gpgv.log"; fail "SHA256SUMS.asc does not verify"; }
grep 'Good signature' "$work/gpgv.log"
gpg --batch --quiet --import "$dist/naborium-archive-keyring.asc" 2>/dev/null
[ "$(key_fingerprints "$dist/naborium-archive-keyring.asc")" = "$key" ] ||
    fail "the exported .asc is not the signing key"
echo "tampered" >>"$work/SHA256SUMS.bad"
cat "$dist/SHA256SUMS" >>"$work/SHA256SUMS.bad"
gpgv --keyring "$dist/naborium-archive-keyring.gpg" "$dist/SHA256SUMS.asc" "$work/SHA256SUMS.bad" \
    2>/dev/null && fail "the signature verifies a changed SHA256SUMS"

for file in "$exe_name" "$msi_name"; do
    osslsigncode verify -CAfile "$work/cert.pem" -in "$dist/$file" >"$work/verify.log" 2>&1 ||
        { cat "$work/verify.log"; fail "osslsigncode verify failed on $file"; }
    grep -q 'Message digest algorithm *: SHA256' "$work/verify.log" ||
        fail "$file is not signed with SHA-256: $(grep -i 'digest algorithm' "$work/verify.log")"
    echo "   $file: $(grep -E '^Signature verification' "$work/verify.log")"
    osslsigncode remove-signature -in "$dist/$file" -out "$work/unsigned-$file" >/dev/null 2>&1 ||
        fail "osslsigncode could not remove the signature of $file"
done
cmp "$exe" "$work/unsigned-$exe_name" || fail "the .exe without its signature is not the build's"
cmp "$msi" "$work/unsigned-$msi_name" || fail "the MSI without its signature is not the build's"
# Another certificate is not this one.
mkdir "$work/other"
throwaway_codesign_cert "$work/other"
osslsigncode verify -CAfile "$work/other/cert.pem" -in "$dist/$exe_name" >/dev/null 2>&1 &&
    fail "the .exe verifies against a certificate that did not sign it"

note "an encrypted code-signing key: its passphrase asked on the terminal, or the release stops"
openssl pkey -in "$work/key.pem" -aes256 -passout file:<(printf 'lab passphrase') \
    -out "$work/encrypted.pem" 2>/dev/null || fail "openssl could not encrypt the key"
sign_encrypted() {
    NABORIUM_CODESIGN_CERT=$work/cert.pem NABORIUM_CODESIGN_KEY=$work/encrypted.pem \
        bash -c 'source "$1"; sign_release "$2"' _ "$here/../../scripts/signing.sh" "$work/$1"
}
new_dist no-terminal
setsid bash -c "$(declare -f sign_encrypted); work=$work here=$here sign_encrypted no-terminal" \
    </dev/null >"$work/out" 2>&1 && fail "signed with an encrypted key and no terminal: $(cat "$work/out")"
echo "   no terminal: $(tail -1 "$work/out")"
new_dist encrypted
# script gives the passphrase a terminal to be typed on.
printf 'lab passphrase\n' | script -qec "$(declare -f sign_encrypted); work=$work here=$here sign_encrypted encrypted" \
    /dev/null >"$work/out" 2>&1 || { cat "$work/out"; fail "sign_release with the encrypted key failed"; }
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/encrypted/$msi_name" >/dev/null 2>&1 ||
    fail "the MSI signed with the encrypted key does not verify"
echo "   typed on the terminal: $msi_name verifies"

note "time-stamped by the server NABORIUM_CODESIGN_TIMESTAMP_URL names"
# A time-stamping authority of the test's own, on the loopback, for the two files.
mkdir "$work/tsa"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Naborium test time stamps' \
    -addext 'keyUsage=critical,digitalSignature' -addext 'extendedKeyUsage=critical,timeStamping' \
    -keyout "$work/tsa/tsakey.pem" -out "$work/tsa/tsa.pem" 2>/dev/null || fail "openssl could not make the TSA's certificate"
python3 "$here/tsa.py" "$work/tsa" 2 >"$work/tsa/port" 2>"$work/tsa/log" &
tsa_pid=$!
for _ in $(seq 50); do [ -s "$work/tsa/port" ] && break; sleep 0.1; done
[ -s "$work/tsa/port" ] || fail "the time-stamping server did not start: $(cat "$work/tsa/log")"
new_dist stamped
NABORIUM_CODESIGN_CERT=$work/cert.pem NABORIUM_CODESIGN_KEY=$work/key.pem \
NABORIUM_CODESIGN_TIMESTAMP_URL=http://127.0.0.1:$(cat "$work/tsa/port") \
    sign_release "$work/stamped" || fail "sign_release with a time-stamping server failed"
wait "$tsa_pid"
for file in "$exe_name" "$msi_name"; do
    osslsigncode verify -CAfile "$work/cert.pem" -TSA-CAfile "$work/tsa/tsa.pem" \
        -in "$work/stamped/$file" >"$work/verify.log" 2>&1 || { cat "$work/verify.log"; fail "$file does not verify"; }
    grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log" ||
        { cat "$work/verify.log"; fail "$file carries no valid time stamp"; }
    echo "   $file: $(grep '^Timestamp Server Signature verification' "$work/verify.log")"
    osslsigncode remove-signature -in "$work/stamped/$file" -out "$work/unsigned-stamped-$file" >/dev/null 2>&1 &&
        cmp -s "$work/unsigned-stamped-$file" "$work/unsigned/$file" ||
        fail "$file without its time-stamped signature is not the build's"
done

note "the signed .exe starts"
app_init "$dist/$exe_name"
app_start
app_wait_window 'Набориум'
app_close
# The installer starts with Wine afresh, as every test does: started right after the program,
# with the program's wineserver still there, msiexec once did not start at all
# («ShellExecuteEx failed: Internal error»).
platform cleanup

note "the signed MSI installs, starts and goes again (msi.sh)"
bash "$here/msi.sh" "$dist/$msi_name" "$version" || fail "the signed MSI failed msi.sh"
note "passed"
