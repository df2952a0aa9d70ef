# The installer under Wine as a lab's administrator runs it: a silent install puts
# naborium.exe into Program Files\Набориум, a shortcut "Набориум" into the Start menu of
# all users and an entry with the version into the installed programs; the installed
# program starts and shows its window; a silent removal leaves none of it behind.
# Given an older installer, the test first installs that one, silently, and then this one
# over it, as a lab's IT service does at every release: the newer replaces the older, and
# what is installed then is the newer alone, one entry, one shortcut.
# Usage: bash msi.sh naborium-VERSION-x64.msi VERSION [OLDER.msi OLDER_VERSION]
source "$(dirname "$0")/wine.sh"
msi=$1
version=$2
older=${3:-}
older_version=${4:-}
[ -f "$msi" ] || fail "no installer at $msi"
[ -z "$older" ] || [ -f "$older" ] || fail "no older installer at $older"

# unix_path 'C:\...': where a Windows path of the prefix lies on this machine.
unix_path() {
    local path=${1#[Cc]:}
    printf '%s/drive_c%s\n' "$WINEPREFIX" "${path//\\//}"
}

installed_exe=$(unix_path 'C:\Program Files\Набориум\naborium.exe')
app_init "$installed_exe"
shortcut=$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Набориум.lnk')
# windows_path FILE: FILE as msiexec takes it; Z: is the whole Unix file system.
windows_path() {
    printf 'Z:%s\n' "$(realpath "$1" | tr / '\\')"
}
msi_windows=$(windows_path "$msi")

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

# machine_keys PATTERN NAME: how many keys machine_key would choose from.
machine_keys() {
    pattern=$1 want="\"$2\"=\"$(reg_text 'Набориум')\"" awk '
        /^\[/ { key = $0; next }
        key ~ ENVIRON["pattern"] && $0 == ENVIRON["want"] { n++ }
        END { print n + 0 }' "$WINEPREFIX/system.reg"
}

# Wine puts a per-machine shortcut into the installing user's Start menu, Windows into the
# one all users share.
user_shortcut=$(unix_path 'C:\users\'"$(id -un)"'\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Набориум.lnk')

# shortcuts: the program's shortcuts in either Start menu, whatever their names.
shortcuts() {
    local dir
    for dir in "$(dirname "$shortcut")" "$(dirname "$user_shortcut")"; do
        [ -d "$dir" ] && find "$dir" -maxdepth 1 -name 'Набориум*.lnk'
    done
}

# install MSI VERSION: installs silently; then Program Files, the Start menu and the
# installed programs hold this version, once.
install() {
    local entry
    app_run msiexec /i "$(windows_path "$1")" /qn || fail "msiexec /i ended with status $?"
    # Wine writes its registry files when its server ends.
    timeout 60 wineserver -w
    [ -f "$installed_exe" ] || fail "no $installed_exe after the install"
    [ -f "$shortcut" ] || [ -f "$user_shortcut" ] || fail "no Start-menu shortcut «Набориум»"
    [ "$(shortcuts | wc -l)" -eq 1 ] || fail "not one Start-menu shortcut: $(shortcuts)"
    entry=$(uninstall_entry)
    [ -n "$entry" ] || fail "no entry for Набориум among the installed programs"
    [ "$(machine_keys 'CurrentVersion..Uninstall..' DisplayName)" -eq 1 ] ||
        fail "Набориум is listed $(machine_keys 'CurrentVersion..Uninstall..' DisplayName) times among the installed programs"
    grep -qx "\"DisplayVersion\"=\"$2\"" <<<"$entry" || fail "the entry does not give the version $2: $entry"
    [ "$(machine_keys 'Installer..Products..[0-9A-F]+[]]' ProductName)" -eq 1 ] ||
        fail "Windows Installer knows Набориум $(machine_keys 'Installer..Products..[0-9A-F]+[]]' ProductName) times"
}

# product_icon: sets icon to the icon of the installed product's entry, which Windows
# Installer keeps with the product, as a Windows path; fails unless it is there.
product_icon() {
    local product
    product=$(machine_key 'Installer..Products..[0-9A-F]+[]]' ProductName)
    icon=$(sed -n 's/^"ProductIcon"="\(.*\)"$/\1/p' <<<"$product" | sed 's/\\\\/\\/g')
    [ -n "$icon" ] || fail "the installed product has no icon: $product"
    [ -f "$(unix_path "$icon")" ] || fail "the product's icon $icon is not there"
}

if [ -n "$older" ]; then
    note "silent install of $older_version"
    install "$older" "$older_version"
    product_icon
    older_icon=$icon
    note "silent install of $version over it"
else
    note "silent install"
fi
install "$msi" "$version"
product_icon
if [ -n "$older" ] && [ "$older_icon" != "$icon" ]; then
    [ ! -e "$(unix_path "$older_icon")" ] || fail "the older product's icon $older_icon is still there"
fi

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
[ "$(machine_keys 'Installer..Products..[0-9A-F]+[]]' ProductName)" -eq 0 ] ||
    fail "Windows Installer still knows Набориум"
note "passed"
