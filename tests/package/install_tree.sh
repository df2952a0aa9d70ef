# cmake --install into a scratch root with the prefix /usr, as the package lays it out:
# exactly the expected files, the icon in every size at its own size, and a desktop entry
# and AppStream metadata that Debian's validators accept and that agree with each other.
# Usage: bash install_tree.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1
source=$2
version=$3
id=org.example.naborium
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }

echo "-- installed files"
[ "$(ls -A "$root")" = usr ] || fail "installed outside the prefix: $(ls -A "$root")"
(cd "$root/usr" && find . -not -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"
diff -u "$(dirname "$0")/installed-files" "$work/files" >&2 ||
    fail "the installed files differ from the expected list (- expected, + installed)"
usr=$root/usr
[ -x "$usr/bin/naborium" ] || fail "bin/naborium is not executable"

echo "-- icons"
for size in 16 32 48 64 128 256; do
    icon=$usr/share/icons/hicolor/${size}x$size/apps/naborium.png
    got=$(identify -format '%m %wx%h' "$icon") || fail "cannot read $icon"
    [ "$got" = "PNG ${size}x$size" ] || fail "the ${size}x$size icon is $got"
done

echo "-- desktop entry"
desktop=$usr/share/applications/$id.desktop
# Warnings count as failures too: each names something a desktop may get wrong.
if ! desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 ||
    grep -Eq '(error|warning):' "$work/desktop.log"; then
    cat "$work/desktop.log" >&2
    fail "desktop-file-validate rejects $id.desktop"
fi
cat "$work/desktop.log"
for line in 'Type=Application' 'Name=Набориум' 'Exec=naborium' 'Icon=naborium' \
    'StartupWMClass=naborium'; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry lacks the line $line"
done
comment=$(sed -n 's/^Comment=//p' "$desktop")
[[ $comment == *[А-яЁё]* ]] || fail "the desktop entry's comment '$comment' is not Russian"
grep -Eqx 'Categories=(.*;)?Education;.*' "$desktop" || fail "the desktop entry is not in Education"

echo "-- AppStream metadata"
metainfo=$usr/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $id.metainfo.xml"
# The tree check also finds the desktop entry the metadata launches.
appstreamcli validate-tree --no-net "$usr" || fail "appstreamcli rejects the installed tree"
xpath() {
    xmllint --xpath "string($1)" "$metainfo" || fail "cannot read $1 from the metadata"
}
[ "$(xpath /component/id)" = "$id" ] || fail "the metadata's id is '$(xpath /component/id)'"
[ "$(xpath '/component/launchable[@type="desktop-id"]')" = "$id.desktop" ] ||
    fail "the metadata launches '$(xpath /component/launchable)'"
[ "$(xpath /component/name)" = "Набориум" ] || fail "the metadata's name is '$(xpath /component/name)'"
[ "$(xpath /component/releases/release[1]/@version)" = "$version" ] ||
    fail "the newest release in the metadata is $(xpath /component/releases/release[1]/@version), the project is $version"
# The screenshot is the README's; its stated size must be that of the file.
image='/component/screenshots/screenshot[@type="default"]/image'
url=$(xpath "$image")
case $url in
    https://*/docs/screenshot.png) ;;
    *) fail "the screenshot is '$url', not the README's docs/screenshot.png" ;;
esac
stated="$(xpath "$image/@width")x$(xpath "$image/@height")"
actual=$(identify -format '%wx%h' "$source/docs/screenshot.png") ||
    fail "cannot read docs/screenshot.png"
[ "$stated" = "$actual" ] || fail "the metadata gives the screenshot as $stated, docs/screenshot.png is $actual"
echo "-- passed"
