# What the portable program needs of the system it runs on: no glibc symbol version above
# 2.28, no version of libstdc++ or libgcc at all (both linked in), and among its NEEDED
# entries only glibc's libraries and those every X11 desktop has, no Qt library; and it
# carries the two faces of Liberation Sans whole, unmodified and uncompressed (Qt reads
# them where they lie).
# Usage: bash binary.sh path/to/naborium FONTS_DIR
set -u
binary=$1
fonts=$2
export LC_ALL=C

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

file "$binary" | grep -q 'ELF 64-bit LSB .*x86-64' || fail "not an x86-64 executable: $(file "$binary")"
symbols=$(objdump -T "$binary") || fail "objdump -T failed"

versions=$(grep -o '(GLIBC_[0-9.]*)' <<<"$symbols" | tr -d '()' | sort -u -V)
echo "-- glibc versions: $(echo $versions)"
highest=$(tail -1 <<<"$versions")
[ "$(printf '%s\n' GLIBC_2.28 "$highest" | sort -V | tail -1)" = GLIBC_2.28 ] ||
    fail "needs $highest: $(grep -E "\\((GLIBC_2\\.(29|[3-9][0-9]))\\)" <<<"$symbols" | awk '{print $NF, $(NF-1)}' | sort -u | tr '\n' ' ')"

others=$(grep -oE '\((GLIBCXX|CXXABI|GCC)_[^)]*\)' <<<"$symbols" | sort -u | tr '\n' ' ')
[ -z "$others" ] || fail "needs the system's C++ run-time or libgcc: $others"

needed=$(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}' | sort)
echo "-- NEEDED: $(echo $needed)"
allowed='^(libc\.so\.6|libm\.so\.6|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|ld-linux-x86-64\.so\.2'
allowed+='|libX11\.so\.6|libX11-xcb\.so\.1|libxcb\.so\.1|libxcb-(icccm\.so\.4|image\.so\.0|keysyms\.so\.1'
allowed+='|randr\.so\.0|render-util\.so\.0|render\.so\.0|shape\.so\.0|shm\.so\.0|sync\.so\.1'
allowed+='|xfixes\.so\.0|xkb\.so\.1)|libxkbcommon\.so\.0|libxkbcommon-x11\.so\.0'
allowed+='|libfontconfig\.so\.1|libfreetype\.so\.6)$'
unexpected=$(grep -vE "$allowed" <<<"$needed" | tr '\n' ' ')
[ -z "$unexpected" ] || fail "needs libraries a lab machine may lack: $unexpected"
grep -qx 'libxcb\.so\.1' <<<"$needed" || fail "does not link libxcb: is the xcb platform built in?"
# The screen reader's D-Bus comes when a screen reader is on, not at start.
grep -q 'libdbus' <<<"$needed" && fail "links libdbus-1"
for face in LiberationSans-Regular.ttf LiberationSans-Bold.ttf; do
    python3 -c 'import sys; sys.exit(open(sys.argv[2], "rb").read() not in open(sys.argv[1], "rb").read())' \
        "$binary" "$fonts/$face" || fail "does not carry $face as it is"
done
echo "-- carries LiberationSans-Regular.ttf and LiberationSans-Bold.ttf"
echo "passed"
