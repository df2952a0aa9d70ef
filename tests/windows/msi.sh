# The installer under Wine as a lab's administrator runs it: a silent install puts
# naborium.exe into Program Files\Набориум, a shortcut "Набориум" into the Start menu of
# all users and an entry with the version into the installed programs; the installed
# program starts and shows its window; a silent removal leaves none of it behind.
# Usage: bash msi.sh naborium-VERSION-x64.msi VERSION
source "$(dirname "$0")/wine.sh"
msi=$1
version=$2
[ -f "$msi" ] || fail "no installer at $msi"

# unix_path 'C:\...': where a Windows path of the prefix lies on this machine.
unix_path() {
    local path=${1#[Cc]:}
    printf '%s/drive_c%s\n' "$WINEPREFIX" "${path//\\//}"
}

installed_exe=$(unix_path 'C:\Program Files\Набориум\naborium.exe')
app_init "$installed_exe"
shortcut=$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Набориум.lnk')
# msiexec wants a Windows path; Z: is the whole Unix file system.
msi_windows="Z:$(realpath "$msi" | tr / '\\')"

# reg_text TEXT: TEXT as Wine writes a string into its registry files (characters past
# ASCII as \x and their code in hex). "reg query" cannot be used: it prints them in the
# console's code page, as question marks.
reg_text() {
    local text=$1 i ch out=""
    for ((i = 0; i < ${#text}; i++)); do
        ch=${text:i:1}
        if [[ $ch == [[:ascii:]] ]]; then out+=$ch; else out+=$(printf '\\x%x' "'$ch"); fi
    done
    printf '%s\n' "$out"
}

# machine_key PATTERN NAME: the values of the key of the machine's registry whose name
# matches PATTERN (awk; a backslash there is two in the file, as '..') and whose NAME value is "Набориум", one a line; nothing if none.
machine_key() {
    # Through the environment: awk -v would read the \x in the value as escapes.
    pattern=$1 want="\"$2\"=\"$(reg_text 'Набориум')\"" awk '
        /^\[/ { if (found) exit; key = $0; values = ""; next }
        key ~ ENVIRON["pattern"] { values = values $0 "\n"; if ($0 == ENVIRON["want"]) found = 1 }
        END { if (found) printf "%s", values }' "$WINEPREFIX/system.reg"
}

uninstall_entry() {
    machine_key 'CurrentVersion..Uninstall..' DisplayName
}

note "silent install"
app_run msiexec /i "$msi_windows" /qn || fail "msiexec /i ended with status $?"
# Wine writes its registry files when its server ends.
timeout 60 wineserver -w
[ -f "$installed_exe" ] || fail "no $installed_exe after the install"
# Wine puts a per-machine shortcut into the installing user's Start menu, Windows into the
# one all users share.
user_shortcut=$(unix_path 'C:\users\'"$(id -un)"'\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Набориум.lnk')
[ -f "$shortcut" ] || [ -f "$user_shortcut" ] || fail "no Start-menu shortcut «Набориум»"
entry=$(uninstall_entry)
[ -n "$entry" ] || fail "no entry for Набориум among the installed programs"
grep -qx "\"DisplayVersion\"=\"$version\"" <<<"$entry" || fail "the entry does not give the version $version: $entry"
product=$(machine_key 'Installer..Products..[0-9A-F]+[]]' ProductName)
icon=$(sed -n 's/^"ProductIcon"="\(.*\)"$/\1/p' <<<"$product" | sed 's/\\\\/\\/g')
[ -n "$icon" ] || fail "the installed product has no icon: $product"
[ -f "$(unix_path "$icon")" ] || fail "the product's icon $icon is not there"

note "the installed program starts"
app_binary=$installed_exe
app_start
app_wait_window 'Набориум'
app_close

note "silent removal"
app_run msiexec /x "$msi_windows" /qn || fail "msiexec /x ended with status $?"
timeout 60 wineserver -w
[ ! -e "$installed_exe" ] || fail "$installed_exe is still there after the removal"
[ ! -e "$(dirname "$installed_exe")" ] || fail "the folder Program Files\\Набориум is still there"
[ ! -e "$shortcut" ] && [ ! -e "$user_shortcut" ] || fail "the Start-menu shortcut is still there after the removal"
[ ! -e "$(unix_path "$icon")" ] || fail "the product's icon is still there after the removal"
[ -z "$(uninstall_entry)" ] || fail "the installed programs still list Набориум"
note "passed"
