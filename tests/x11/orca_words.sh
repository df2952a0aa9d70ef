# Orca reads a field word by word as the pupil moves the caret with Ctrl+Right and
# Ctrl+Left: «кто-то пришёл» typed into the first field, Home, then Ctrl+Right to the end
# and Ctrl+Left back to the start. After each key, what Orca says is the word of the
# program's text interface that the key stepped over: on Ctrl+Left the word at the caret
# now, on Ctrl+Right the word at the caret before (Orca speaks the text between the caret's
# old place and its new one). Each is exactly that word, without the spaces after it, by
# the field's own word stops: «кто», «-», «то», «пришёл». At the end of the text Orca asks
# for the word there, which is empty: the program must answer at once.
#
# Orca and speech-dispatcher run as in screen_reader.sh (orca.sh).
# Usage: bash orca_words.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"
source "$lib_dir/orca.sh"

screen_reader_on
speech_start
orca_start
mark_speech
wait_for "$orca_wait" "Orca to start speaking" _said_anything

python=$(atspi_python)
read_fields_over_atspi "$orca_wait"
# word_at CARET: the word the program's interface gives at CARET, once the caret is there,
# as "start<tab>end<tab>word".
word_at() {
    "$python" "$lib_dir/field_word.py" "$app_pid" "$1" "$orca_wait" ||
        fail "the field's caret did not come to $1, or the program did not answer"
}

mark_speech
app_start
app_wait_window 'Набориум'
expect_said 'Набориум' '1. Перепечатайте предложение:'
text='кто-то пришёл'
type_text "$text"

# words_since: what Orca has said since the last mark_speech, but for the echo of the Ctrl
# key held down for the step, its utterances joined by '|'.
words_since() {
    tail -c +$((said_from + 1)) "$orca_log" | speech_lines | sed 's/ *$//' |
        grep -v -x -F 'левый control' | paste -s -d '|'
}
_word_said() {
    kill -0 "$orca_pid" 2>/dev/null || fail "Orca ended: $(tail -n 5 "$lib_work/orca.out")"
    [ -n "$(words_since)" ]
}
# said_exactly KEY WORD: what Orca said of KEY, once it has said a word and is idle again,
# is WORD alone. On a busy machine the caret's move may reach Orca well after the key's
# echo.
said_exactly() {
    wait_for "$orca_wait" "Orca to say a word on $1" _word_said
    wait_for "$orca_wait" "Orca to handle $1" _orca_idle
    [ "$(words_since)" = "$2" ] || fail "on $1 Orca said '$(said_since)', not '$2'"
    note "$1: Orca said '$(said_since)'"
}
# step KEY: presses KEY once Orca is idle, its speech marked before.
step() {
    wait_for "$orca_wait" "Orca to handle what came before $1" _orca_idle
    mark_speech
    hold "$1"
}
# The word stops, as Ctrl+Right finds them from Home.
stops=(0 3 4 7 13)
words=()
for ((i = 0; i + 1 < ${#stops[@]}; i++)); do
    words+=("${text:stops[i]:stops[i + 1] - stops[i]}")
done

step Home
word_at 0 >/dev/null
for ((i = 0; i + 1 < ${#stops[@]}; i++)); do
    IFS=$'\t' read -r start end word <<<"$(word_at "${stops[i]}")"
    [ "$word $start $end" = "${words[i]} ${stops[i]} ${stops[i + 1]}" ] ||
        fail "the word at ${stops[i]} is '$word' ($start-$end), not '${words[i]}'"
    step ctrl+Right
    word_at "${stops[i + 1]}" >/dev/null
    said_exactly "Ctrl+Right to ${stops[i + 1]}" "$(sed 's/ *$//' <<<"$word")"
done
# At the end of the text the word is empty.
IFS=$'\t' read -r start end word <<<"$(word_at "${#text}")"
[ "$start $end '$word'" = "${#text} ${#text} ''" ] ||
    fail "the word at the end is '$word' ($start-$end), not empty"
for ((i = ${#stops[@]} - 2; i >= 0; i--)); do
    step ctrl+Left
    IFS=$'\t' read -r start end word <<<"$(word_at "${stops[i]}")"
    [ "$word $start $end" = "${words[i]} ${stops[i]} ${stops[i + 1]}" ] ||
        fail "the word at ${stops[i]} is '$word' ($start-$end), not '${words[i]}'"
    said_exactly "Ctrl+Left to ${stops[i]}" "$(sed 's/ *$//' <<<"$word")"
done

app_close
note "passed"
