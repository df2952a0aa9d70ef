# What NVDA reads under the caret of the Windows program: on each caret move NVDA takes the
# field's selection (GetSelection), collapses its first range to its start, expands it to
# the key's unit (a character for Left, Right, Home and End, a word for Ctrl+Left and
# Ctrl+Right, the line for Up and Down) and reads its text. Wine's UI Automation has no text
# pattern for a client, so the calls are made in the program: a stand-in for UI Automation's
# core (uia_reader.cpp, as uiautomationcore.dll in the prefix's system32, which is where
# Qt loads it from) makes them on each text-selection-changed event the program raises
# (NVDA's caret event) and on the test's requests, and writes what they give. Checked:
# - «abc» typed into Edit1 (empty, and focused at start), then Home, Right ×3, Left, End and
#   Left: the character at the caret, nothing at the end of the text;
# - «кто-то пришёл» and «27+83-5*4=90» with Ctrl+Right to the end and Ctrl+Left back: the
#   word from the caret to the next place Ctrl+Right stops at in a line edit, nothing at
#   the end; the whole line; Move and MoveEndpointByUnit by a word to the same stops;
# - Edit6, prefilled: its first characters, its end, the last word;
# - an empty field (Edit2): no character, word or line;
# - RangeFromPoint past the end of the text and in an empty field: a range at the nearest
#   end of the text, never success without a range;
# - every caret move raised the event, in Edit1 and in Edit6;
# - 2000 requests of the window's root and 2000 selections in a field (each an event and a
#   reading): the references held on the root's and the field's providers are as before.
# Runs as uia.sh does: Wine 10 chroot'ed in the cached Debian 13 root, as wine10.sh sets it
# up; skipped (77) without root's rights or a display. Every row is checked and
# each fault reported before the test fails.
# Usage: bash uia_text.sh naborium.exe naborium_uia_client.exe uiautomationcore.dll
# Only the program loads the stand-in; the client that sends it requests does not need
# UI Automation.
wine10_program_overrides=";uiautomationcore=n"
source "$(dirname "$0")/wine10.sh"
note "the stand-in UI Automation core in the prefix's system32"
cp "$3" "$share/prefix/drive_c/windows/system32/uiautomationcore.dll" || fail "no $3"

reads=$share/bin/uia-reads.txt
faults=()
# fault TEXT: a wrong row, reported now and counted for the end.
fault() {
    echo "FAULT: $*" >&2
    faults+=("$*")
}

# ask CODE: a request to the stand-in, answered before this returns.
ask() {
    local said
    said=$(wine10 /test/bin/uia_client.exe ask 'Набориум' "$1" 2>/dev/null | tr -d '\r')
    [ "$said" = asked ] || fail "the request $1 went unanswered: $said"
}
# Requests: a reading at the caret, RangeFromPoint at X Y, the leak check over N.
read_code=1
point_code() { echo $((2 | ($1 << 4) | ($2 << 17))); }
leak_code() { echo $((3 | ($1 << 4))); }

lines_now() {
    wc -l <"$reads" 2>/dev/null || echo 0
}
# last_line KIND: the last row of that kind.
last_line() {
    grep -a "^$1	" "$reads" | tail -n 1
}
# field_read [TEXT]: the focused field's whole text, as the stand-in reads it; the field
# reader of type_text, which waits for TEXT.
field_read() {
    local text
    for _ in $(seq 40); do
        ask "$read_code"
        text=$(last_line read | cut -f7)
        [ -z "${1:-}" ] || [ "$text" = "$1" ] && break
        sleep 0.25
    done
    printf '%s\n' "$text"
    [ -z "${1:-}" ] || [ "$text" = "$1" ]
}
lib_field_reader=field_read

# press KEY FIELD: presses the key and prints "COUNT ROW": how many caret events it made in
# FIELD, and the last ("event FIELD CARET CHARACTER WORD LINE TEXT BOX"); with none, the
# field is read on request instead, so that its other rows are still checked.
# events_since LINES FIELD: the caret events in FIELD after the first LINES rows.
events_since() {
    tail -n +$(($1 + 1)) "$reads" | grep -ac "^event	$2	"
}
any_events_since() {
    [ "$(events_since "$@")" -gt 0 ]
}
press() {
    local before got count
    before=$(lines_now)
    key "$1"
    poll 5 any_events_since "$before" "$2"
    # Whatever else the key raises.
    sleep 0.3
    count=$(events_since "$before" "$2")
    if [ "$count" -eq 0 ]; then
        ask "$read_code"
        got=$(last_line read)
    else
        got=$(tail -n +$((before + 1)) "$reads" | grep -a "^event	$2	" | tail -n 1)
    fi
    printf '%s\t%s\n' "$count" "$got"
}

# expect_key KEY FIELD CARET UNIT WANT: after the key, the caret at CARET and the unit
# (character, word or line) read there is WANT. The row stays in $row.
expect_key() {
    local count caret got column
    row=$(press "$1" "$2")
    count=$(cut -f1 <<<"$row")
    caret=$(cut -f4 <<<"$row")
    case $4 in character) column=5 ;; word) column=6 ;; line) column=7 ;; esac
    got=$(cut -f"$column" <<<"$row")
    note "$2, $1: $count event(s), caret $caret, $4 «$got»"
    [ "$count" -gt 0 ] || fault "$1 in $2 raised no caret event"
    [ "$caret" = "$3" ] || fault "$1 in $2 put the caret at $caret, not $3"
    [ "$got" = "$5" ] || fault "$1 in $2 at $3 reads the $4 «$got», not «$5»"
}

# expect_moves I: at the Ith stop, the caret moved by a word goes to the next stop (or
# stays at the end) and back to the one before (or stays at the start), and its end moved
# by a word to the next stop, as the word read there ends.
expect_moves() {
    local i=$1 next previous
    next=${stops[i + 1]:-${stops[i]}} previous=${stops[i - 1]:-0}
    [ "$i" -gt 0 ] || previous=0
    read -r got_next got_previous got_end <<<"$(cut -f13-15 <<<"$row" | tr '\t' ' ')"
    [ "$got_next" = "$next" ] && [ "$got_previous" = "$previous" ] && [ "$got_end" = "$next" ] ||
        fault "in «$text» at ${stops[i]}, Move by a word goes to $got_next and $got_previous and" \
            "its end to $got_end, not $next, $previous and $next"
}

# expect_words TEXT STOP...: TEXT typed into Edit1 in place of its text; Ctrl+Right from
# the start stops at each STOP after 0 (where a line edit's Ctrl+Right stops), and reads
# the word from it to the next stop (nothing at the end); Ctrl+Left back, the same words.
expect_words() {
    local text=$1 stops=("${@:2}") i n=$(($# - 1))
    key Home shift+End
    type_text "$text"
    expect_key Home Edit1 0 word "${text:0:${stops[1]}}"
    expect_moves 0
    for ((i = 1; i < n; i++)); do
        expect_key ctrl+Right Edit1 "${stops[i]}" word \
            "${text:${stops[i]}:$((${stops[i + 1]:-${stops[i]}} - ${stops[i]}))}"
        expect_moves "$i"
    done
    ask "$read_code"
    row=$(last_line read)
    [ "$(cut -f6 <<<"$row")" = "$text" ] || fault "the line in Edit1 reads «$(cut -f6 <<<"$row")», not «$text»"
    for ((i = n - 2; i >= 0; i--)); do
        expect_key ctrl+Left Edit1 "${stops[i]}" word \
            "${text:${stops[i]}:$((${stops[i + 1]} - ${stops[i]}))}"
    done
}

# expect_point X Y OFFSET WHAT: RangeFromPoint at the screen's X Y gives a range at OFFSET.
expect_point() {
    local row
    ask "$(point_code "$1" "$2")"
    row=$(last_line point)
    note "RangeFromPoint $4: $(cut -f2- <<<"$row")"
    [ "$(cut -f5 <<<"$row")" = 0x00000000 ] && [ "$(cut -f6 <<<"$row")" = "$3" ] ||
        fault "RangeFromPoint $4 gave $(cut -f5,6 <<<"$row" | tr '\t' ' '), not a range at $3"
}

app_start
app_wait_window 'Набориум'
# The first request switches the program's accessibility on, as a screen reader's does.
ask 0
set_layout us

note "an empty field: Edit1 at start"
ask "$read_code"
row=$(last_line read)
[ "$(cut -f2-6 <<<"$row")" = "$(printf 'Edit1\t0\t\t\t')" ] ||
    fault "the empty Edit1 reads '$(cut -f2-6 <<<"$row")', not nothing at 0"
# The field's box on the screen.
read -r bx by bw bh <<<"$(cut -f8-11 <<<"$row" | tr '\t' ' ')"
[[ "$bx $by $bw $bh" =~ ^-?[0-9]+\ -?[0-9]+\ [1-9][0-9]*\ [1-9][0-9]*$ ]] || fail "no box of Edit1: $row"
note "Edit1 is at $bx,$by ${bw}x$bh"
edit1=("$bx" "$by" "$bw" "$bh")
expect_point $((edit1[0] + edit1[2] / 2)) $((edit1[1] + edit1[3] / 2)) 0 "in the empty Edit1"

note "characters: «abc» in Edit1"
type_text abc
expect_key Home Edit1 0 character a
expect_key Right Edit1 1 character b
expect_key Right Edit1 2 character c
expect_key Right Edit1 3 character ""
expect_key Left Edit1 2 character c
expect_key End Edit1 3 character ""
expect_key Left Edit1 2 character c
expect_key Home Edit1 0 line abc
expect_point $((edit1[0] + edit1[2] - 20)) $((edit1[1] + edit1[3] / 2)) 3 "past the end of «abc»"

note "words: Ctrl+Right and Ctrl+Left"
expect_words "кто-то пришёл" 0 3 4 7 13
set_layout us
expect_words "27+83-5*4=90" 0 2 3 5 6 7 8 9 10 12

note "a prefilled field: Edit6"
# Tab order: Edit1 Button1 Button2 Edit2 Edit3 Edit4 Edit5 Edit6; Tab selects the text.
key Tab Tab Tab Tab Tab Tab Tab
sleep 0.5
prefilled=$(xmllint --xpath "string(//widget[@name='Edit6']/property[@name='text']/string)" "$layout")
length=${#prefilled}
expect_key End Edit6 "$length" character ""
expect_key Home Edit6 0 character "${prefilled:0:1}"
expect_key Right Edit6 1 character "${prefilled:1:1}"
expect_key End Edit6 "$length" character ""
expect_key Left Edit6 $((length - 1)) character "${prefilled: -1}"
# The word at the stop Ctrl+Left finds is the text up to where Ctrl+Right stops next.
row=$(press ctrl+Left Edit6)
caret=$(cut -f4 <<<"$row") word=$(cut -f6 <<<"$row")
[ "$(cut -f1 <<<"$row")" -gt 0 ] || fault "ctrl+Left in Edit6 raised no caret event"
[ "$(cut -f7 <<<"$row")" = "$prefilled" ] || fault "the line of Edit6 reads «$(cut -f7 <<<"$row")»"
row=$(press ctrl+Right Edit6)
next=$(cut -f4 <<<"$row")
note "Edit6, ctrl+Left: caret $caret, word «$word»; ctrl+Right: caret $next"
[ "$(cut -f1 <<<"$row")" -gt 0 ] || fault "ctrl+Right in Edit6 raised no caret event"
[ "$word" = "${prefilled:caret:$((next - caret))}" ] ||
    fault "the word of Edit6 at $caret reads «$word», not «${prefilled:caret:$((next - caret))}»"

note "leaks: 2000 requests of the root, 2000 selections in Edit6"
ask "$(leak_code 2000)"
row=$(last_line leak)
read -r _ root0 root1 field0 field1 private0 private1 <<<"$(tr '\t' ' ' <<<"$row")"
note "references on the root's provider $root0 → $root1, on Edit6's $field0 → $field1;" \
    "private bytes $private0 → $private1"
[ -n "${field1:-}" ] || fault "no leak check: $row"
[ "${root0:-}" = "${root1:-}" ] || fault "2000 requests left $((root1 - root0)) references on the root's provider"
[ "${field0:-}" = "${field1:-}" ] || fault "2000 selections left $((field1 - field0)) references on Edit6's provider"

note "an empty field: Edit2"
key shift+Tab shift+Tab shift+Tab shift+Tab
sleep 0.5
ask "$read_code"
row=$(last_line read)
[ "$(cut -f2-6 <<<"$row")" = "$(printf 'Edit2\t0\t\t\t')" ] ||
    fault "the empty Edit2 reads '$(cut -f2-6 <<<"$row")', not nothing at 0"
read -r bx by bw bh <<<"$(cut -f8-11 <<<"$row" | tr '\t' ' ')"
[[ "$bx $by $bw $bh" =~ ^-?[0-9]+\ -?[0-9]+\ [1-9][0-9]*\ [1-9][0-9]*$ ]] || fail "no box of Edit2: $row"
expect_point $((bx + bw - 20)) $((by + bh / 2)) 0 "in the empty Edit2"

app_stop
if [ "${#faults[@]}" -gt 0 ]; then
    fail "${#faults[@]} fault(s): $(printf '%s; ' "${faults[@]}")"
fi
note "passed"
