# The binary is hardened as Debian builds its packages: hardening-check (devscripts) finds
# every feature, or the build says why a line cannot pass and the test checks what stands
# in for it:
#   --nocfprotection        the C library's start files linked in carry no control-flow
#                           marks, so the linker drops the binary's; the code compiled
#                           here must still begin its functions with endbr64: main, and
#                           each SYMBOL given with --endbr=SYMBOL;
#   --nofortify=F1,F2,...   no call has a size the compiler knows, so none is fortified;
#                           the only libc functions with a fortified twin that it calls
#                           are these.
# Usage: bash hardening.sh BINARY [--nocfprotection] [--nofortify=F1,F2,...] [--endbr=SYMBOL]...
set -u
binary=$1
shift
export LC_ALL=C

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v hardening-check >/dev/null || fail "hardening-check is missing (devscripts)"
[ -f "$binary" ] || fail "no $binary"
options=() unfortified="" endbr=(main)
for arg in "$@"; do
    case $arg in
        --nocfprotection) options+=("$arg") ;;
        --nofortify=*) options+=(--nofortify) unfortified=${arg#--nofortify=} ;;
        --endbr=*) endbr+=("${arg#--endbr=}") ;;
        *) fail "unknown option $arg" ;;
    esac
done

report=$(hardening-check --verbose "${options[@]}" "$binary")
verdict=$?
echo "$report"
# A line that is not "yes" fails, unless skipped above ("(ignored)"); stack clash protection
# is "unknown" where no function's frame is larger than a page, which is no failure.
failing=$(grep -E '^ [A-Z][^:]*: no' <<<"$report" | grep -v '(ignored)$')
[ -z "$failing" ] || fail "hardening-check: $failing"
[ "$verdict" -eq 0 ] || fail "hardening-check exits with $verdict"

if [ -n "$unfortified" ]; then
    unprotected=$(sed -n 's/^\tunprotected: //p' <<<"$report" | sort -u | tr '\n' ' ')
    allowed=" $(tr ',' ' ' <<<"$unfortified") "
    for function in $unprotected; do
        [[ $allowed == *" $function "* ]] ||
            fail "calls $function unfortified, beyond the expected $unfortified"
    done
    echo "-- unfortified calls only to: ${unprotected:-none}"
fi

if [[ " ${options[*]} " == *" --nocfprotection "* ]]; then
    for symbol in "${endbr[@]}"; do
        first=$(objdump -d --no-show-raw-insn --disassemble="$symbol" "$binary" |
            awk -v s="<$symbol>:" '$2 == s { getline; print $2; exit }')
        [ "$first" = endbr64 ] ||
            fail "$symbol begins with '${first:-nothing}', not endbr64: built without -fcf-protection?"
    done
    echo "-- endbr64 at the start of: ${endbr[*]}"
fi
echo "passed"
