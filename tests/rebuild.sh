# The same source gives the same bytes: builds a copy of the source a second time, in a
# folder at another path whose files have other times, with umask 077, a Russian locale,
# another time zone and a clock three days on, and compares what it makes with what the
# build tree under test made: each FILE (a path in both build trees) and the packages that
# cpack makes from each tree with each GENERATOR. The packing itself runs with umask 022, as
# scripts/release packs: CPack gives a .deb's own members the modes the umask leaves.
# diffoscope shows what differs.
# Usage: bash rebuild.sh SOURCE_DIR BUILD_DIR EPOCH [FILE|cpack:GENERATOR]... -- CMAKE_ARG...
set -u
source_dir=$1 build=$2 epoch=$3
shift 3
artifacts=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    artifacts+=("$1")
    shift
done
[ "${1:-}" = -- ] && shift
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in faketime localedef cmp; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh: repro_packages)"
done
[ -f /usr/share/i18n/locales/ru_RU ] || fail "no ru_RU locale source (Debian's locales)"

work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-rebuild.XXXXXX")
trap 'rm -rf "$work"' EXIT
copy=$work/a/second/folder/further/down/naborium
mkdir -p "$copy" "$work/locale"

# What git would commit, uncommitted changes included, or without git the tree less the
# build trees; the copies' times are the copy's own.
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -x --touch -C "$copy"
else
    (cd "$source_dir" && tar --exclude='./build*' --exclude=./dist -cf - .) |
        tar -x --touch -C "$copy"
fi
[ -f "$copy/CMakeLists.txt" ] || fail "copying $source_dir to $copy failed"
echo "-- second build in $copy"

localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8" || fail "localedef ru_RU.UTF-8 failed"
second_env=(env LOCPATH="$work/locale" LC_ALL=ru_RU.UTF-8 TZ=XYZ-10 SOURCE_DATE_EPOCH="$epoch"
    faketime -f +3d)
jobs=${NABORIUM_JOBS:-$(nproc)}
(umask 077 && "${second_env[@]}" cmake -S "$copy" -B "$copy/build" -DBUILD_TESTING=OFF "$@" &&
    "${second_env[@]}" cmake --build "$copy/build" -j "$jobs") >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log" >&2; fail "the second build failed"; }

status=0
compare() {
    local first=$1 second=$2
    if cmp -s "$first" "$second"; then
        echo "same: ${first#"$work"/}  $(sha256sum <"$first" | cut -c1-16)"
        return 0
    fi
    echo "DIFFERS: $first and $second" >&2
    if command -v diffoscope >/dev/null; then
        diffoscope --text - --max-report-size 100000 "$first" "$second" >&2
    else
        cmp -l "$first" "$second" | head -20 >&2
    fi
    status=1
}

for artifact in "${artifacts[@]}"; do
    case $artifact in
        cpack:*)
            generator=${artifact#cpack:}
            (umask 022 && cpack -G "$generator" --config "$build/CPackConfig.cmake" -B "$work/first") \
                >"$work/cpack-first.log" 2>&1 ||
                { cat "$work/cpack-first.log" >&2; fail "cpack -G $generator failed in $build"; }
            (umask 022 && "${second_env[@]}" cpack -G "$generator" \
                --config "$copy/build/CPackConfig.cmake" -B "$work/second") \
                >"$work/cpack-second.log" 2>&1 ||
                { cat "$work/cpack-second.log" >&2; fail "cpack -G $generator failed in the copy"; }
            packages=$(cd "$work/first" && ls -1 naborium*.* 2>/dev/null | grep -E '\.(deb|rpm)$')
            [ -n "$packages" ] || fail "cpack -G $generator made no package in $build"
            for package in $packages; do
                compare "$work/first/$package" "$work/second/$package"
            done
            rm -rf "$work/first" "$work/second"
            ;;
        *)
            [ -f "$build/$artifact" ] || fail "no $artifact in $build"
            compare "$build/$artifact" "$copy/build/$artifact"
            ;;
    esac
done
[ "$status" -eq 0 ] || fail "the second build gave other bytes"
echo "passed"
