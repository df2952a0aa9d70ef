# What naborium.exe carries: a GUI program for 64-bit Windows that imports only Windows'
# own DLLs (Qt, the C++ run-time and the thread library are linked in), with its icon in
# six sizes, its version and its manifest as Windows resources.
# Usage: bash binary.sh path/to/naborium.exe
set -eu
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -f "$exe" ] || fail "no $exe"

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q '^Magic.*20b' <<<"$headers" || fail "not a 64-bit (PE32+) executable"
grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" ||
    fail "not a GUI program (it would open a console window): $(grep '^Subsystem' <<<"$headers")"

# Hardened: loaded at a random address anywhere in the 64-bit space, data not executable,
# and the stack protector's and the fortified calls' failure reports of mingw-w64's libssp
# linked in, which only code built with them calls.
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -Eq "^[[:space:]]+$flag\$" <<<"$headers" || fail "the DLL characteristics lack $flag"
done
grep -aq '\*\*\* stack smashing detected \*\*\*' "$exe" || fail "no stack protector (libssp's __stack_chk_fail)"
grep -aq '\*\*\* buffer overflow detected \*\*\*' "$exe" || fail "no fortified calls (libssp's __chk_fail)"
# No link time in the header: the same source gives the same bytes.
grep -Eq '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$' <<<"$headers" ||
    fail "the PE header has a link time: $(grep '^Time/Date' <<<"$headers")"

dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || fail "objdump lists no imported DLL"
echo "imports: $(echo $dlls)"
for dll in $dlls; do
    case $dll in
        qt6*|libstdc++*|libgcc*|libwinpthread*|*mingw*|libpng*|zlib*|libjpeg*|libharfbuzz*|libpcre*|libfreetype*)
            fail "imports $dll, which a lab machine does not have" ;;
        kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|\
        uuid.dll|comdlg32.dll|comctl32.dll|imm32.dll|winmm.dll|ws2_32.dll|version.dll|\
        uxtheme.dll|dwmapi.dll|shlwapi.dll|netapi32.dll|userenv.dll|wtsapi32.dll|setupapi.dll|\
        msvcrt.dll|d3d9.dll|d3d11.dll|dxgi.dll|dwrite.dll|authz.dll|mpr.dll|winspool.drv|\
        shcore.dll|rpcrt4.dll|crypt32.dll|secur32.dll|api-ms-win-*.dll)
            ;;
        *) fail "imports $dll, which is not one of Windows' own DLLs" ;;
    esac
done

resources=$(wrestool -l "$exe")
echo "$resources"
grep -q -- '--type=14 --name=.IDI_ICON1.' <<<"$resources" || fail "no icon group IDI_ICON1"
grep -q -- '--type=16 ' <<<"$resources" || fail "no version resource"
grep -q -- '--type=24 --name=1 ' <<<"$resources" || fail "no manifest (resource 24/1)"

wrestool -x --type=14 "$exe" >"$work/naborium.ico"
sizes=$(icotool -l "$work/naborium.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p' | sort -n | tr '\n' ' ')
[ "$sizes" = "16x16 32x32 48x48 64x64 128x128 256x256 " ] || fail "the icon has the sizes '$sizes'"

wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest.xml"
manifest=$(tr -s ' \n' ' ' <"$work/manifest.xml")
for want in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
    'requestedExecutionLevel level="asInvoker"' \
    'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
    '>PerMonitorV2<'; do
    grep -qF "$want" <<<"$manifest" || fail "the manifest lacks $want"
done
xmllint --noout "$work/manifest.xml" || fail "the manifest is not well-formed XML"

# The version resource holds its strings in UTF-16.
wrestool -x --raw --type=16 "$exe" | iconv -c -f UTF-16LE -t UTF-8 2>/dev/null | tr -d '\0' >"$work/version.txt" || true
grep -q 'Набориум' "$work/version.txt" || fail "the version resource does not name the program"
grep -q "1\.0\.0" "$work/version.txt" || fail "the version resource lacks the version"
echo "passed"
