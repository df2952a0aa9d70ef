# The real program with the real screen reader, Orca, driven as a blind pupil drives it:
# Tab from field to field, typing, Space on «Проверить» and «Сброс», Orca's flat review
# and mouse review, Alt then Enter for the About window, Alt+F4. It checks what Orca says:
# each field with its instruction and its sample, the result and the wrong exercises right
# after the check (no other key pressed), every mark's verdict in flat review and under the
# mouse, the reset, and the About window as a dialog «О программе» with its memo named.
#
# What it needs: Debian's orca and speech-dispatcher (scripts/setup.sh lists them), the
# suite's X server with its window manager, and no sound device. Orca and the program
# share a private D-Bus session, HOME and XDG_RUNTIME_DIR, as in accessibility.sh.
# Speech-dispatcher runs here with an output module of ours that writes every utterance to
# a file instead of a sound card: one that tries to play sound without a device stops
# speech-dispatcher, and Orca then hangs. What Orca says is read from its debug log, where
# every utterance is a "SPEECH OUTPUT" line, logged before it goes to speech-dispatcher
# (which drops what the next utterance interrupts before its module has run). Orca is
# started so that it writes the log line by line, not in blocks, and the test follows it.
# Orca refuses to start beside another Orca of the same user, and its own way round that
# (--replace) ends every Orca of the user on the machine: with one running, the test is
# skipped.
#
# Orca reads its own keys (the Orca modifier, the keypad's flat review keys) from the key
# events the program passes on, and tells a double press from two single ones by time:
# each key is held down for a tenth of a second, and the next is pressed only once Orca has
# said what the last one made it say and has handled every event that came before it.
#
# What is typed is read back through AT-SPI (field_text.py), not by selecting the field's
# text with keys as the other tests do: Orca speaks a selection and its end, and it may do
# so after the next key, when the read-back's selection dropped would be heard as the
# program's. So every selection Orca hears of is the program's own.
# Usage: bash screen_reader.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
in_private_bus "$0" "$@"
app_init "$1"

for tool in orca speech-dispatcher; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh lists the packages)"
done
sd_generic=/usr/lib/speech-dispatcher-modules/sd_generic
[ -x "$sd_generic" ] || fail "speech-dispatcher's generic module is not at $sd_generic"
orca_wait=${ORCA_TIMEOUT:-40} # seconds Orca may take to say one thing, on a busy machine
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "SKIP: Orca is running already for this user" >&2
    exit 77
fi

# Orca's and speech-dispatcher's processes end with the test, first Orca, so that it
# writes out its log.
orca_pid=""
speechd_pid=""
script_cleanup() {
    if [ -n "$orca_pid" ] && kill -0 "$orca_pid" 2>/dev/null; then
        kill "$orca_pid" 2>/dev/null
        wait "$orca_pid" 2>/dev/null
    fi
    if [ -n "$speechd_pid" ] && kill -0 "$speechd_pid" 2>/dev/null; then
        kill "$speechd_pid" 2>/dev/null
        wait "$speechd_pid" 2>/dev/null
    fi
    # $1: the test's exit status, as lib.sh's clean-up passes it.
    if [ "${1:-0}" -ne 0 ] && [ -s "$lib_work/orca.log" ]; then
        echo "-- what Orca said (its debug log, $lib_work/orca.log):" >&2
        speech_lines <"$lib_work/orca.log" >&2
    fi
}

# speech_lines: Orca's utterances in its debug log (on stdin), one a line, in order. An
# utterance that holds line breaks goes on over several lines of the log; they are joined by
# spaces. One not yet written out to its end is left out.
speech_lines() {
    awk '
        function finish(line) {
            sub(/\047 ?\[?\{.*\}\]?$/, "", line); print text line; inside = 0; text = ""
        }
        inside && /^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9]* - / { print text; inside = 0; text = "" }
        inside { if ($0 ~ /\047 ?\[?\{.*\}\]?$/) finish($0); else text = text $0 " "; next }
        /^[0-9:.]* - SPEECH OUTPUT: \047/ {
            line = $0; sub(/^[0-9:.]* - SPEECH OUTPUT: \047/, "", line)
            if (line ~ /\047 ?\[?\{.*\}\]?$/) { text = ""; finish(line) } else { inside = 1; text = line " " }
        }'
}

screen_reader_on

# Speech-dispatcher with one output module, which appends each text it gets to said.txt.
# Audio to ALSA's null device: the module opens a sound device even when it plays nothing.
said=$lib_work/said.txt
: >"$said"
mkdir -p "$lib_work/speech/modules"
cat >"$lib_work/speech/speechd.conf" <<EOF
LogLevel 3
LogDir "$lib_work/speech"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "ru"
EOF
cat >"$lib_work/speech/modules/file.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >>$said"
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
DefaultVoice "ru"
EOF
# Its socket is where Orca's client looks for it, in XDG_RUNTIME_DIR.
speech-dispatcher --run-single --timeout 0 --config-dir "$lib_work/speech" \
    --pid-file "$lib_work/speech/pid" --log-dir "$lib_work/speech" >"$lib_work/speechd.out" 2>&1 &
speechd_pid=$!
_speechd_ready() {
    kill -0 "$speechd_pid" 2>/dev/null || fail "speech-dispatcher ended: $(cat "$lib_work/speechd.out")"
    [ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ]
}
wait_for "$lib_timeout" "speech-dispatcher's socket" _speechd_ready

# Orca's settings as a new user has them, with mouse review on. Orca's own words in
# Russian, as a Russian desktop has them; the program's own and its role names are
# Russian anyway.
mkdir -p "$lib_work/orca"
cat >"$lib_work/orca/user-settings.conf" <<'EOF'
{
    "general": {"enableMouseReview": true,
                "activeProfile": ["Default", "default"],
                "startingProfile": ["Default", "default"]},
    "profiles": {"default": {"profile": ["Default", "default"],
                             "pronunciations": {}, "keybindings": {}}},
    "pronunciations": {},
    "keybindings": {}
}
EOF
# Debian's Orca is a Python program; run here with its log file opened line-buffered.
orca_log=$lib_work/orca.log
: >"$orca_log"
# shellcheck disable=SC2016
LANGUAGE=ru /usr/bin/python3 -c '
import builtins, runpy, sys
log, real_open = sys.argv[1], builtins.open
def line_buffered(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode and not args:
        kwargs["buffering"] = 1
    return real_open(file, mode, *args, **kwargs)
builtins.open = line_buffered
sys.argv = [sys.argv[2]] + sys.argv[3:]
runpy.run_path(sys.argv[0], run_name="__main__")
' "$orca_log" "$(command -v orca)" --disable braille \
    --user-prefs "$lib_work/orca" --debug-file "$orca_log" >"$lib_work/orca.out" 2>&1 &
orca_pid=$!

# said_since: what Orca has said since the last mark_speech, its utterances joined by
# spaces.
mark_speech() {
    said_from=$(stat -c %s "$orca_log")
}
said_since() {
    tail -c +$((said_from + 1)) "$orca_log" | speech_lines | tr '\n' ' '
}
_said_all() {
    kill -0 "$orca_pid" 2>/dev/null || fail "Orca ended: $(tail -n 5 "$lib_work/orca.out")"
    # Each part in turn, in this order.
    local rest part
    rest=$(said_since)
    for part in "$@"; do
        [[ $rest == *"$part"* ]] || return 1
        rest=${rest#*"$part"}
    done
}
# expect_said TEXT...: waits until Orca, since the last mark_speech, has said every TEXT,
# in this order.
expect_said() {
    poll "$orca_wait" _said_all "$@" ||
        fail "Orca did not say '$*'; it said: '$(said_since)'"
    note "Orca: $(said_since)"
}
_said_anything() {
    kill -0 "$orca_pid" 2>/dev/null || fail "Orca ended: $(tail -n 5 "$lib_work/orca.out")"
    [ -n "$(said_since)" ]
}

# expect_field_first INSTRUCTION TEXT TIMES: of what Orca has said since the last
# mark_speech, on Tab into a field, the field's INSTRUCTION comes first: nothing of the
# field's text and nothing of its selection before it (echoes of the keys before the Tab may
# come late, and are left aside; a selection dropped is expect_nothing_dropped's). TEXT, a
# part of the field's text, is said TIMES times: once as the field's text, and once more
# where the field's sample is the same text.
expect_field_first() {
    local lines named times
    lines=$(tail -c +$((said_from + 1)) "$orca_log" | speech_lines)
    named=$(grep -n -m 1 -F -- "$1" <<<"$lines" | cut -d: -f1)
    [ -n "$named" ] || fail "Tab into the field of '$1' did not name it"
    if head -n $((named - 1)) <<<"$lines" | grep -v -F 'не выделен' | grep -F -e "$2" -e 'выделен'; then
        fail "Tab into the field of '$1' was heard before the field was named"
    fi
    times=$(grep -o -F -- "$2" <<<"$lines" | wc -l)
    [ "$times" -eq "$3" ] || fail "Tab into the field of '$1' said '$2' $times times, not $3"
}

# hold KEY: presses KEY, as long as a finger does; orca_key KEY: the same with the Orca
# modifier (Insert on the keypad) held around it.
hold() {
    xdotool keydown "$1" && sleep 0.1 && xdotool keyup "$1" || fail "xdotool could not press $1"
}
orca_key() {
    xdotool keydown KP_Insert && sleep 0.05 && xdotool keydown "$1" && sleep 0.1 &&
        xdotool keyup "$1" && sleep 0.05 && xdotool keyup KP_Insert ||
        fail "xdotool could not press Orca+$1"
}
# Orca is idle: of the events its debug log says it queued, each has been taken off the
# queue (or pruned from it in a flood), it is handling none, and the log has stopped growing
# (for what has not reached it yet). On a busy machine Orca runs behind, and an event it
# handles after later keys is read against the controls as those keys left them; what it
# says of a key is then heard with the next.
_orca_pending() {
    awk '
        / - EVENT MANAGER: Queueing / { pending++ }
        / - EVENT MANAGER: Dequeued / { pending-- }
        / - EVENT MANAGER: [0-9]+ events pruned\. / {
            n = $0; sub(/.* - EVENT MANAGER: /, "", n); sub(/ .*/, "", n); pending -= n
        }
        /^vvvvv PROCESS / { busy = 1 }
        /^\^\^\^\^\^ PROCESS / { busy = 0 }
        END { print pending + busy }' "$orca_log"
}
_orca_idle() {
    local size
    size=$(stat -c %s "$orca_log")
    [ "$(_orca_pending)" -eq 0 ] || return 1
    sleep 0.3
    [ "$(stat -c %s "$orca_log")" = "$size" ]
}
# expect_nothing_dropped WHAT: Orca, since the last mark_speech, has told of no selection
# dropped: the program passes on no selection change of a control without the focus (the
# field a Tab leaves behind, the fields the reset empties), and the test selects nothing.
expect_nothing_dropped() {
    if [[ $(said_since) == *'не выделен'* ]]; then
        fail "Orca told of a selection dropped off the focus, after $1: '$(said_since)'"
    fi
}
# press KEY TEXT...: once Orca is idle, as a pupil hears the last echo before the next key,
# holds KEY and waits for Orca to say the TEXTs. What the key before made Orca say is all
# said by then, and is judged first.
pressed=""
press() {
    local key=$1
    shift
    wait_for "$orca_wait" "Orca to handle what came before $key" _orca_idle
    [ -z "$pressed" ] || expect_nothing_dropped "$pressed"
    mark_speech
    hold "$key"
    pressed=$key
    expect_said "$@"
}

mark_speech
wait_for "$orca_wait" "Orca to start speaking" _said_anything

# The typing's read-back (keyboard.sh): through AT-SPI, with no key. The program hands each
# key to Orca before it types it, and waits up to a tenth of a second for Orca's answer: as
# long as Orca may take.
python=$(atspi_python)
_field_text() {
    "$python" "$(dirname "$0")/field_text.py" "$app_pid" "$1" "$orca_wait"
}
lib_field_reader=_field_text

# Orca speaks the window and the focused field as soon as the window is active.
mark_speech
app_start
app_wait_window 'Набориум'
read -r form_x form_y _ <<<"$(form_origin)"
expect_said 'Набориум' '1. Перепечатайте предложение:' 'Без труда не выловишь и рыбку из пруда.'

# Exercises 1, 2, 4 and 6 answered right; 3, 5 and 7 left as they are.
note "typing exercise 1"
type_text "${right_answer[Edit1]}"
press Tab 'Проверить'
press Tab 'Сброс'
press Tab '2. Перепечатайте пословицу на английском языке:' 'No bees, no honey; no work, no money.'
type_text "${right_answer[Edit2]}"
press Tab '4. Запишите цифрами и знаками арифметическое выражение' \
    'К двадцати семи прибавить восемьдесят три, вычесть пять, умноженное на четыре'
type_text "${right_answer[Edit3]}"
press Tab '6. Перепечатайте, используя специальные знаки, выражение:' '(12,5+45,5)'
type_text "${right_answer[Edit4]}"
press Tab '7. Перепечатайте пословицу на английском языке и ее перевод:' \
    'A sound mind in a sound body.'
press Tab '3. Исправьте ошибки в предложении:' 'Наступлило утро.'
expect_field_first '3. Исправьте ошибки в предложении:' 'Прассснулся кот мурзик' 1
press Tab '5. Исправьте ошибки, заменив некоторые буквы заглавными:' 'Самые длинные реки россии'
expect_field_first '5. Исправьте ошибки, заменив некоторые буквы заглавными:' 'Самые длинные реки' 1
# The field typed into at the start: its text, and its sample, which is the same.
press Tab '1. Перепечатайте предложение:' 'Без труда не выловишь и рыбку из пруда.'
expect_field_first '1. Перепечатайте предложение:' 'Без труда не выловишь' 2
press Tab 'Проверить'

message='Ты выполнил только половину заданий. Оценка - 3. Попробуй еще'
announcement="$message. Неверно: задания 3, 5, 7."
note "Space on «Проверить»"
press space "$announcement"
wait_marks check Image3=cross Image4=check Image5=check Image7=cross Image6=cross

# Flat review from the top line (the menu bar) down to the buttons.
mark_speech
orca_key KP_Home
expect_said 'О программе'
for line in $(seq 20); do
    mark_speech
    hold KP_Page_Up
    wait_for "$orca_wait" "Orca to read line $line in flat review" _said_anything
    note "flat review: $(said_since)"
    [[ $(said_since) == *Проверить* ]] && break
done
[[ $(said_since) == *Проверить* ]] || fail "flat review did not reach the buttons' line"

# Mouse review over two marks.
control_rect Image1
mark_speech
xdotool mousemove --window "$app_win" $((form_x + ctl_x + 13)) $((form_y + ctl_y + 13))
expect_said 'Задание 1: верно'
control_rect Image7
mark_speech
xdotool mousemove --window "$app_win" $((form_x + ctl_x + 13)) $((form_y + ctl_y + 13))
expect_said 'Задание 5: неверно'

press Tab 'Сброс'
press space 'Задания снова как в начале.'
wait_marks blank

# The About window from the menu bar, its title on request, and closed again.
press Alt_L 'О программе'
press Return 'О программе диалог' 'Описание программы'
# Orca takes KP_Enter for the same key as Return, and a second press within half a second
# (its double-click time) for a double press, which asks for the status bar.
sleep 0.6
mark_speech
orca_key KP_Enter
expect_said 'О программе'
mark_speech
xdotool keydown alt+F4 && sleep 0.1 && xdotool keyup alt+F4
# The exercise window, then the control that had the focus before the About window.
expect_said 'Набориум' 'Сброс'
_about_closed() {
    [ "$(app_windows | wc -l)" -eq 1 ]
}
wait_for "$lib_timeout" "the About window to close" _about_closed

# The program ends with its window; Orca, told to end, writes out its log.
xdotool keydown alt+F4 && sleep 0.1 && xdotool keyup alt+F4
app_wait_exit
[ "$app_status" -eq 0 ] || fail "the program ended with status $app_status"
kill "$orca_pid"
wait "$orca_pid" 2>/dev/null
orca_pid=""

speech_lines <"$orca_log" >"$lib_work/speech.txt"
note "Orca said:"
sed 's/^/    /' "$lib_work/speech.txt"
# spoke TEXT: some utterance of Orca's is exactly TEXT, or ends with it.
spoke() {
    awk -v t="$1" 'substr($0, length($0) - length(t) + 1) == t { found = 1 } END { exit !found }' \
        "$lib_work/speech.txt" || fail "Orca's log has no utterance '$1'"
}
spoke 'Без труда не выловишь и рыбку из пруда.'
spoke "$announcement"
spoke 'Задания снова как в начале.'
# Flat review: each mark's verdict, on the line of its field, and no mark without one.
for verdict in 'Задание 1: верно' 'Задание 2: верно' 'Задание 3: неверно' 'Задание 4: верно' \
    'Задание 5: неверно' 'Задание 6: верно' 'Задание 7: неверно'; do
    grep -qF -- "$verdict" "$lib_work/speech.txt" || fail "flat review never said '$verdict'"
done
grep -q 'О программе диалог' "$lib_work/speech.txt" ||
    fail "the About window was not announced as a dialog «О программе»"
grep -q '^Описание программы' "$lib_work/speech.txt" || fail "the memo was not announced by its name"
# No field left behind, nor emptied by the reset, is heard losing its selection. The test
# selects nothing itself: every selection Orca speaks of is the program's.
if grep -F 'не выделен' "$lib_work/speech.txt"; then
    fail "Orca told of a selection dropped off the focus"
fi
note "passed"
