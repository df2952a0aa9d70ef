# The installer's codes come from what it is made of: make-msi.sh run on small stand-ins
# for the program gives the same bytes for the same input (in another folder, a day later
# by the clock), and other product and package codes, the upgrade code kept, when the
# program or the version changes.
# Usage: bash msi_codes.sh MAKE_MSI WXS ICO
set -u
make_msi=$1 wxs=$2 ico=$3
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-msi.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Two programs that differ in one byte.
head -c 65536 /dev/zero | tr '\0' 'A' >"$work/a.exe"
{ head -c 65535 /dev/zero | tr '\0' 'A'; printf B; } >"$work/b.exe"
cp "$ico" "$work/naborium.ico"
epoch=1797292800

# build_msi NAME EXE VERSION [faketime OFFSET]: NAME/naborium.msi from the stand-in EXE.
build_msi() {
    local name=$1 exe=$2 version=$3
    shift 3
    mkdir -p "$work/$name"
    cp "$work/$exe" "$work/$name/naborium.exe"
    cp "$work/naborium.ico" "$work/$name/"
    (cd "$work/$name" && "$@" bash "$make_msi" naborium.msi "$wxs" naborium.exe naborium.ico \
        "$version" example.org https://example.org/ "$epoch") >"$work/$name.log" 2>&1 ||
        { cat "$work/$name.log" >&2; fail "make-msi.sh failed for $name"; }
}
codes() {
    local msi=$work/$1/naborium.msi
    printf '%s %s %s\n' \
        "$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p')" \
        "$(msiinfo suminfo "$msi" | sed -n 's/^Revision number (UUID): //p')" \
        "$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^UpgradeCode\t//p')"
}

build_msi base a.exe 1.0.0
build_msi again a.exe 1.0.0 faketime -f +1d
build_msi program b.exe 1.0.0
build_msi version a.exe 1.0.1

cmp "$work/base/naborium.msi" "$work/again/naborium.msi" ||
    fail "the same input gave another installer a day later in another folder"
read -r product package upgrade <<<"$(codes base)"
echo "base: product $product, package $package, upgrade $upgrade"
[[ $product =~ ^\{[0-9A-F]{8}-[0-9A-F]{4}-5[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\}$ ]] ||
    fail "the product code $product is not a name-based UUID"
[ "$product" != "$package" ] || fail "the product and package codes are the same"
upgrade_in_wxs={$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$wxs")}
[ "$upgrade" = "$upgrade_in_wxs" ] || fail "the upgrade code is $upgrade, naborium.wxs has $upgrade_in_wxs"
for case in program version; do
    read -r p k u <<<"$(codes "$case")"
    echo "$case changed: product $p, package $k, upgrade $u"
    [ "$p" != "$product" ] || fail "another $case kept the product code $product"
    [ "$k" != "$package" ] || fail "another $case kept the package code $package"
    [ "$u" = "$upgrade" ] || fail "another $case changed the upgrade code to $u"
done
echo "passed"
