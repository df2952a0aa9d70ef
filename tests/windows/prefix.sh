# Makes the Wine prefix the Windows tests share: a new one, telling the program it runs on
# Windows 10, with fonts that stand in for Windows' own and Windows' tooltip colour.
# Usage: WINEPREFIX=dir bash prefix.sh
source "$(dirname "$0")/wine.sh"
set -eu
[ -n "${WINEPREFIX:-}" ] || fail "WINEPREFIX is not set"
case $WINEPREFIX in /*) ;; *) fail "WINEPREFIX must be an absolute path" ;; esac

rm -rf "$WINEPREFIX"
note "wineboot"
# wineboot briefly shows that it is setting up the prefix.
app_run wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix"
wineserver -w
# A new prefix says Windows 7, on which Qt 6 does not run.
app_run reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null
# Out of the box Wine sets every text, the desktop's own font included, in a serif: it
# reads fonts only from the prefix and from fontconfig's folders and knows no Arial. Wine's
# own Tahoma serves as the desktop's font, as on Windows. The layouts ask for Arial, which
# Windows has; Liberation Sans has its metrics, so texts come out as wide as there.
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
app_run reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f >/dev/null
# Wine's tooltips are white, the colour of text boxes; Windows' are pale yellow, and the
# windows wear that colour, which sets the fields off from the window as on Windows.
app_run reg add 'HKCU\Control Panel\Colors' /v InfoWindow /d '255 255 225' /f >/dev/null
wineserver -w
grep -q '"Version"="win10"' "$WINEPREFIX/user.reg" || fail "the prefix does not say Windows 10"
note "prefix ready in $WINEPREFIX"
