# Orca and speech-dispatcher for the tests that listen to the program as a blind pupil does
# (screen_reader.sh tells how and why they are run so). Sourced after app_init, in a
# private bus (in_private_bus): checks that both are installed, waits for the Orca test of
# another run of the suite to end, skips the test where an Orca of this user runs all the
# same, and defines:
#   speech_start         speech-dispatcher, writing each utterance to a file
#   orca_start           Orca, logging what it says to $orca_log line by line
#   braille_start        brltty with its virtual display on the X server, for an Orca
#                        started after it to braille on (orca_start then turns braille on)
#   mark_speech, said_since, expect_said, expect_field_first, expect_nothing_dropped,
#   hold, orca_key, press
#                        what Orca has said since a mark, and keys pressed as a finger does
# Orca and speech-dispatcher are ended with the test (script_cleanup).

for tool in orca speech-dispatcher; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh lists the packages)"
done
sd_generic=/usr/lib/speech-dispatcher-modules/sd_generic
[ -x "$sd_generic" ] || fail "speech-dispatcher's generic module is not at $sd_generic"
orca_wait=${ORCA_TIMEOUT:-40} # seconds Orca may take to say one thing, on a busy machine
# Orca runs once per user on the machine: the Orca tests of every run of the suite take
# turns (another run's may be under way, in another tree or another checkout), and an Orca
# that no test started skips this one.
exec 5>"/tmp/naborium-orca-$(id -u).lock"
flock -w 120 5 || fail "another run's Orca test held the machine's Orca for 2 minutes"
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "SKIP: Orca is running already for this user" >&2
    exit 77
fi

# Orca's and speech-dispatcher's processes end with the test, first Orca, so that it
# writes out its log.
orca_pid=""
speechd_pid=""
brltty_pid=""
script_cleanup() {
    if [ -n "$orca_pid" ] && kill -0 "$orca_pid" 2>/dev/null; then
        kill "$orca_pid" 2>/dev/null
        wait "$orca_pid" 2>/dev/null
    fi
    if [ -n "$brltty_pid" ] && kill -0 "$brltty_pid" 2>/dev/null; then
        kill "$brltty_pid" 2>/dev/null
        wait "$brltty_pid" 2>/dev/null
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

# speech_start: speech-dispatcher, for Orca to speak through.
speech_start() {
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
}

# braille_start: brltty with its X display driver (xw), a window of 40 cells on the suite's
# X server, and a BrlAPI of its own: its socket is named by the display's number, so that
# runs on other X servers, and a brltty of the machine's, keep theirs. No screen driver and
# no speech: Orca is the only one to write to it.
braille_enabled=false
braille_start() {
    command -v brltty >/dev/null || fail "brltty is not installed (scripts/setup.sh lists the packages)"
    /usr/bin/python3 -c 'import brlapi' 2>/dev/null ||
        fail "Python's brlapi, which Orca brailles through, is not installed"
    local display=${DISPLAY#*:}
    export BRLAPI_HOST=:${display%%.*} BRLAPI_AUTH=none
    mkdir -p "$lib_work/brltty"
    brltty -n -e -f /dev/null -b xw -x no -s no -A "host=$BRLAPI_HOST,auth=none" \
        -W "$lib_work/brltty" -U "$lib_work/brltty" -P "$lib_work/brltty/pid" \
        >"$lib_work/brltty.out" 2>&1 &
    brltty_pid=$!
    _brlapi_ready() {
        kill -0 "$brltty_pid" 2>/dev/null || fail "brltty ended: $(tail -n 5 "$lib_work/brltty.out")"
        /usr/bin/python3 -c 'import brlapi; brlapi.Connection().closeConnection()' 2>/dev/null
    }
    wait_for "$lib_timeout" "brltty's BrlAPI on $BRLAPI_HOST" _brlapi_ready
    braille_enabled=true
}

# orca_start: Orca, as a new user has it (with braille on, after braille_start).
orca_start() {
    # Orca's settings as a new user has them, with mouse review on. Orca's own words in
    # Russian, as a Russian desktop has them; the program's own and its role names are
    # Russian anyway.
    mkdir -p "$lib_work/orca"
    local braille=--disable
    [ "$braille_enabled" = false ] || braille=--enable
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
' "$orca_log" "$(command -v orca)" "$braille" braille \
        --user-prefs "$lib_work/orca" --debug-file "$orca_log" >"$lib_work/orca.out" 2>&1 &
    orca_pid=$!
}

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
