# A whole web page pasted (1,000,000 random Cyrillic and Latin letters, digits, signs and
# spaces), and then the program at rest uses next to no processor time although the caret
# blinks at the end of the text.
# - Into Edit1: the field keeps the text whole, and the check still judges it exactly. Qt
#   as Debian ships it measures the whole line again on every paint (about a core's worth
#   of time while idle); only the Qts we build ourselves are mended, so this is run on the
#   portable and the Windows program.
# - At the end of the About window's memo, where our own code keeps Qt from shaping the
#   whole paragraph again at every blink: run on every build.
# Usage: bash long_text.sh path/to/naborium[.exe] Edit1|memo
source "$(dirname "$0")/lib.sh"
app_init "$1"
# The paste and the read-back move megabytes through the X selections.
lib_timeout=60

target=${2:-Edit1}
chars=${LONG_TEXT_CHARS:-1000000}
# A busy machine takes time from the program's work, not from its rest. Measured here with
# a Qt build running on both cores: the memo's paste left 2 ticks over the 5 s (77 before
# our code kept the paragraph's shaping), Edit1's 165 ticks in the Debian build.
idle_limit_ticks=$(($(getconf CLK_TCK) * 40 / 100))

random_text "$chars" >"$lib_work/long.txt" || fail "could not write the long text"

cpu_ticks() {
    # utime and stime; the name in brackets holds no space for these programs.
    awk '{ print $14 + $15 }' "/proc/$app_pid/stat"
}

app_start
app_wait_window 'Набориум'
note "the layout's origin and background: $(form_origin)"

note "pasting $chars characters into $target"
paste_file "$lib_work/long.txt" "$target"
# Under Wine, copying megabytes back takes the Windows clipboard a while.
pasted=$(focused_text 60)
if [ "$target" = memo ]; then
    [[ -n "$pasted" && "$(cat "$lib_work/long.txt")" == *"$pasted" ]] ||
        fail "the memo's last line after the paste is '$pasted', not the end of the text pasted"
else
    printf %s "$pasted" | cmp -s - "$lib_work/long.txt" ||
        fail "Edit1 holds ${#pasted} characters after the paste, not the $chars pasted"
fi
# The caret to the end and nothing selected (Ctrl+End keeps a line edit's selection).
if [ "$target" = memo ]; then key ctrl+End; else key End; fi
# The last repaints of the paste and the selection settle first.
sleep 2

before=$(cpu_ticks)
sleep 5
idle=$(($(cpu_ticks) - before))
note "processor time over 5 idle seconds: $idle ticks (limit $idle_limit_ticks)"
[ "$idle" -le "$idle_limit_ticks" ] ||
    fail "the program at rest used $idle ticks of processor time in 5 s with the long text in $target"
[ "$target" = memo ] && { note "passed"; exit 0; }

note "check"
click_center Button1
wait_marks cross
note "the right answer typed over the long text"
type_into Edit1 "${right_answer[Edit1]}"
click_center Button1
wait_marks cross Image1=check
note "passed"
