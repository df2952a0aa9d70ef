# Builds the installer: wixl from naborium.wxs, then the Russian names put into its tables.
# wixl stores table strings before it sets the database's code page, so it drops every
# letter outside ASCII; msibuild sets the code page (1251, Cyrillic) first and then
# writes the names.
# Usage: bash make-msi.sh OUT.msi WXS EXE ICO VERSION VENDOR URL   (paths relative to here)
set -eu
out=$1 wxs=$2 exe=$3 ico=$4 version=$5 vendor=$6 url=$7
rm -f "$out"
wixl --arch x64 -o "$out" -D Version="$version" -D Vendor="$vendor" -D Url="$url" \
    -D Exe="$exe" -D Icon="$ico" "$wxs"

name='Набориум'
summary='Упражнения в наборе текста для 5 класса'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msibuild "$out" -i "$work/_ForceCodepage.idt"
# A long file name goes with a short one, "short|long".
msibuild "$out" \
    -q "UPDATE \`Property\` SET \`Value\` = '$name' WHERE \`Property\` = 'ProductName'" \
    -q "UPDATE \`Directory\` SET \`DefaultDir\` = 'NABORIUM|$name' WHERE \`Directory\` = 'INSTALLDIR'" \
    -q "UPDATE \`Shortcut\` SET \`Name\` = 'NABORIUM|$name', \`Description\` = '$summary' WHERE \`Shortcut\` = 'StartMenuShortcut'" \
    -q "UPDATE \`Feature\` SET \`Title\` = '$name' WHERE \`Feature\` = 'Complete'"

# Each name must have arrived.
for table in Property Directory Shortcut Feature; do
    msiinfo export "$out" "$table" | grep -q "$name" || { echo "make-msi.sh: no '$name' in $table" >&2; exit 1; }
done

# osslsigncode writes an MSI's compound file in a layout of its own, not msitools': a
# signature added and removed again would leave other bytes than these. So the installer
# gets that layout here, through a signature with a key made for the purpose and thrown
# away; a release's signature then adds its stream and nothing else, and remove-signature
# gives back this very file.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=layout \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 \
    -in "$out" -out "$work/signed.msi" >/dev/null
osslsigncode remove-signature -in "$work/signed.msi" -out "$work/layout.msi" >/dev/null
mv "$work/layout.msi" "$out"
