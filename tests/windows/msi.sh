# The installer under Wine as a lab's administrator runs it: a silent install puts
# naborium.exe into Program Files\Набориум, a shortcut "Набориум" into the Start menu of
# all users and an entry with the version into the installed programs; the installed
# program starts and shows its window; a silent removal leaves none of it behind.
# Usage: bash msi.sh naborium-VERSION-x64.msi VERSION
source "$(dirname "$0")/wine.sh"
msi=$1
version=$2
[ -f "$msi" ] || fail "no installer at $msi"
installed_exe=$(unix_path 'C:\Program Files\Набориум\naborium.exe')
wine_init "$installed_exe"
shortcut=$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Набориум.lnk')
# msiexec wants a Windows path; Z: is the whole Unix file system.
msi_windows="Z:$(realpath "$msi" | tr / '\\')"

# uninstall_entry: the installed programs' entry for the product, as "reg query" shows it.
uninstall_entry() {
    wine_run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
        tr -d '\r' | awk '/^HKEY/ { key = $0 } /DisplayName.*Набориум/ { found = key } END { print found }'
}

note "silent install"
wine_run msiexec /i "$msi_windows" /qn || fail "msiexec /i ended with status $?"
wineserver -w
[ -f "$installed_exe" ] || fail "no $installed_exe after the install"
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
entry=$(uninstall_entry)
[ -n "$entry" ] || fail "no entry for Набориум among the installed programs"
details=$(wine_run reg query "$entry" 2>/dev/null | tr -d '\r')
grep -q "DisplayVersion.*$version" <<<"$details" || fail "the entry does not give the version $version: $details"
grep -q 'DisplayIcon' <<<"$details" || fail "the entry has no icon: $details"

note "the installed program starts"
app_binary=$installed_exe
app_start
app_wait_window 'Набориум'
wmctrl -i -c "$app_win" || fail "wmctrl could not close the window"
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the installed program ended with status $app_status"

note "silent removal"
wine_run msiexec /x "$msi_windows" /qn || fail "msiexec /x ended with status $?"
wineserver -w
[ ! -e "$installed_exe" ] || fail "$installed_exe is still there after the removal"
[ ! -e "$(dirname "$installed_exe")" ] || fail "the folder Program Files\\Набориум is still there"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there after the removal"
[ -z "$(uninstall_entry)" ] || fail "the installed programs still list Набориум"
note "passed"
