# Builds the installer: wixl from naborium.wxs, then the Russian names put into its tables.
# wixl stores table strings before it sets the database's code page, so it drops every
# letter outside ASCII; msibuild sets the code page (1251, Cyrillic) first and then
# writes the names.
# The same input gives the same bytes: the cabinet keeps the files' times, which are set to
# EPOCH; wixl writes the summary's times from the clock, which libfaketime stops at EPOCH; the
# product and package codes, which wixl would draw at random, are name-based UUIDs (version
# 5, in the upgrade code's namespace) of the version and of a hash of all the installer is
# made from, so that they change whenever its content does.
# Usage: bash make-msi.sh OUT.msi WXS EXE ICO VERSION VENDOR URL EPOCH   (paths relative to here)
set -eu
out=$1 wxs=$2 exe=$3 ico=$4 version=$5 vendor=$6 url=$7 epoch=$8
export LC_ALL=C TZ=UTC
rm -f "$out"

# uuid5 NAMESPACE NAME: the name-based UUID of RFC 4122 (SHA-1), in capitals as MSI has them.
uuid5() {
    local namespace hex variant
    namespace=$(tr -d '{}-' <<<"$1" | tr 'A-F' 'a-f')
    hex=$( { printf "$(sed 's/../\\x&/g' <<<"$namespace")"; printf '%s' "$2"; } |
        sha1sum | cut -c1-32)
    variant=$(( (0x${hex:16:1} & 0x3) | 0x8 ))
    printf '%s-%s-5%s-%x%s-%s\n' "${hex:0:8}" "${hex:8:4}" "${hex:13:3}" "$variant" \
        "${hex:17:3}" "${hex:20:12}" | tr 'a-f' 'A-F'
}

# wixl takes the files by paths relative to where it runs, and the cabinet their times.
files=$out.files
rm -rf "$files"
mkdir -p "$files"
trap 'rm -rf "$files"' EXIT
cp "$exe" "$files/naborium.exe"
cp "$ico" "$files/naborium.ico"
touch -d "@$epoch" "$files/naborium.exe" "$files/naborium.ico"

upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$wxs")
[ -n "$upgrade_code" ] || { echo "make-msi.sh: no UpgradeCode in $wxs" >&2; exit 1; }
content=$( { echo "$version $vendor $url"; cat "$wxs" "$0" "$files/naborium.exe" "$files/naborium.ico"; } |
    sha256sum | cut -d' ' -f1)
product_code=$(uuid5 "$upgrade_code" "product $content")
package_code=$(uuid5 "$upgrade_code" "package $content")

# libfaketime given an absolute time stops the clock there; the faketime program would turn
# it into an offset from now, a clock that runs on into the next second. It replaces a
# clock faked already (the tests' second builds run under faketime).
stamp=$(date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
env -u FAKETIME_SHARED LD_PRELOAD='/usr/$LIB/faketime/libfaketime.so.1' FAKETIME="$stamp" \
    NO_FAKE_STAT=1 wixl --arch x64 -o "$out" -D Version="$version" -D Vendor="$vendor" -D Url="$url" \
    -D Exe="$files/naborium.exe" -D Icon="$files/naborium.ico" -D ProductCode="$product_code" \
    "$wxs"

name='Набориум'
summary='Упражнения в наборе текста для 5 класса'
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$files/_ForceCodepage.idt"
msibuild "$out" -i "$files/_ForceCodepage.idt"
# A long file name goes with a short one, "short|long".
msibuild "$out" \
    -q "UPDATE \`Property\` SET \`Value\` = '$name' WHERE \`Property\` = 'ProductName'" \
    -q "UPDATE \`Directory\` SET \`DefaultDir\` = 'NABORIUM|$name' WHERE \`Directory\` = 'INSTALLDIR'" \
    -q "UPDATE \`Shortcut\` SET \`Name\` = 'NABORIUM|$name', \`Description\` = '$summary' WHERE \`Shortcut\` = 'StartMenuShortcut'" \
    -q "UPDATE \`Feature\` SET \`Title\` = '$name' WHERE \`Feature\` = 'Complete'"
# The package code is the summary's revision number; msibuild sets it with the subject,
# author and template, which stay as wixl wrote them.
template=$(msiinfo suminfo "$out" | sed -n 's/^Template: //p')
msibuild "$out" -s "Naborium $version" "$vendor" "$template" "{$package_code}"

# Each name must have arrived, both codes, and the summary's times.
msiinfo suminfo "$out" | grep -qx "Created: $(date -d "@$epoch" '+%a %b %e %H:%M:%S %Y')" ||
    { echo "make-msi.sh: the summary's time is not $stamp: $(msiinfo suminfo "$out" | grep Created)" >&2; exit 1; }
for table in Property Directory Shortcut Feature; do
    msiinfo export "$out" "$table" | grep -q "$name" || { echo "make-msi.sh: no '$name' in $table" >&2; exit 1; }
done
msiinfo export "$out" Property | grep -qx "ProductCode.{$product_code}.\?" ||
    { echo "make-msi.sh: the product code is not {$product_code}" >&2; exit 1; }
msiinfo suminfo "$out" | grep -qx "Revision number (UUID): {$package_code}" ||
    { echo "make-msi.sh: the package code is not {$package_code}" >&2; exit 1; }

# osslsigncode writes an MSI's compound file in a layout of its own, not msitools': a
# signature added and removed again would leave other bytes than these. So the installer
# gets that layout here, through a signature with a key made for the purpose and thrown
# away; a release's signature then adds its stream and nothing else, and remove-signature
# gives back this very file.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=layout \
    -keyout "$files/key.pem" -out "$files/cert.pem" 2>/dev/null
osslsigncode sign -certs "$files/cert.pem" -key "$files/key.pem" -h sha256 \
    -in "$out" -out "$files/signed.msi" >/dev/null
osslsigncode remove-signature -in "$files/signed.msi" -out "$files/layout.msi" >/dev/null
mv "$files/layout.msi" "$out"
