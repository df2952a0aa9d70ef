# The keyboard: layouts, keys, and typing text into a field with the text read back.
# Sourced by lib.sh.
#
# xdotool types a character by pressing the key that the current keymap has for it; a
# character the keymap lacks makes xdotool remap a spare key on the fly, and the program
# then sees dropped or garbled letters. A keymap with two groups (us,ru) goes wrong too:
# Latin letters and Ctrl shortcuts misbehave after a Cyrillic one. What holds is one
# single-group layout at a time: `setxkbmap -layout ru` before a run of Cyrillic letters,
# `-layout us` before Latin ones; spaces, digits and the punctuation that both layouts carry
# stay in whichever layout is current. Text goes in a few keys per xdotool call. Keys that
# are the same in every layout (End, Shift+Home, Tab) select and move; Ctrl shortcuts with
# letters are avoided, since under the ru layout their Latin keys are not in the keymap.
#
# How the layout is switched is the platform's (its switch_layout hook), and so is how
# typed text is checked (its typing hook): after each run in one layout, or once the whole
# text is in, with some tries of the whole field.

# set_layout us|ru: switches the keyboard to that single-group layout.
# The layout last switched to: the keyboard's, for these scripts set only here.
_keyboard_layout=""

set_layout() {
    [ "$_keyboard_layout" = "$1" ] && return 0
    platform switch_layout "$1" || fail "setxkbmap -layout $1 failed"
    _keyboard_layout=$1
}

# key KEYS...: presses keys (xdotool key syntax) in the focused control.
key() {
    xdotool key --delay "$lib_key_delay" "$@" || fail "xdotool key $* failed"
}

# How expect_focused_text reads the focused field: unset, by selecting its text with keys
# (focused_text); or the name of a function that prints the focused field's text without a
# key, given TEXT to wait for: the screen reader's test reads through AT-SPI, since Orca
# would speak a selection made to read the field, among what the program makes it say.
lib_field_reader=""

# read_fields_over_atspi [SECONDS]: expect_focused_text reads the focused field through
# AT-SPI (field_text.py), waiting up to SECONDS (lib_timeout unless given) for the text.
read_fields_over_atspi() {
    _atspi_field_wait=${1:-$lib_timeout}
    _atspi_field_python=$(atspi_python)
    lib_field_reader=_atspi_field_text
}
_atspi_field_text() {
    "$_atspi_field_python" "$lib_dir/field_text.py" "$app_pid" "$1" "$_atspi_field_wait"
}

# expect_focused_text TEXT: checks that the focused field holds exactly TEXT (not empty);
# read with keys, then puts the caret at its end with nothing selected.
expect_focused_text() {
    local text
    if [ -n "$lib_field_reader" ]; then
        text=$("$lib_field_reader" "$1") || fail "the field holds '$text', expected '$1'"
        return 0
    fi
    text=$(focused_text)
    [ "$text" = "$1" ] || fail "the field holds '$text', expected '$1'"
    key End
}

# _layout_of CHAR: the layout a character needs: ru, us, or "" when both have it.
_layout_of() {
    case $1 in
        [А-яЁё]) echo ru ;;
        [\ 0-9.,\;:!\"?*\(\)_+=%/\\-]) echo "" ;;
        *) echo us ;;
    esac
}

# _type_run CHECK: types type_text's run in its layout, a few keys per call; with CHECK
# "runs", then checks that the field holds what was typed before followed by the run.
_type_run() {
    [ -n "$run" ] || return 0
    set_layout "${run_layout:-us}"
    local j
    for ((j = 0; j < ${#run}; j += lib_chunk)); do
        xdotool type --delay "$lib_key_delay" -- "${run:j:lib_chunk}" \
            || fail "xdotool type failed"
    done
    typed=$typed$run
    run=""
    [ "$1" = runs ] && expect_focused_text "$typed"
    return 0
}

# type_text TEXT: types TEXT into the focused field (the caret at its end, the field empty or
# all its text selected), switching layouts as the characters need. Where the platform
# checks each run, it checks after each run in one layout that the field holds everything
# typed so far.
type_text() {
    local text=$1 i ch need check typed="" run="" run_layout=$_keyboard_layout
    read -r check _ <<<"$(platform typing)"
    for ((i = 0; i < ${#text}; i++)); do
        ch=${text:i:1}
        need=$(_layout_of "$ch")
        if [ -n "$need" ] && [ "$need" != "${run_layout:-$need}" ]; then
            _type_run "$check"
        fi
        [ -n "$need" ] && run_layout=$need
        run=$run$ch
    done
    _type_run "$check"
}

# expect_field NAME TEXT: clicks into the field NAME and checks that it holds exactly TEXT
# (not for an empty TEXT: see type_into).
expect_field() {
    click_control "$1"
    expect_focused_text "$2"
}

# type_into NAME TEXT: clicks the field NAME, selects its whole text so that the first keys
# replace it, types TEXT and checks that the field then holds exactly TEXT. (An empty field
# cannot be read: selecting nothing leaves the previous owner of PRIMARY in place.) Where
# the platform checks the whole text (under Wine, which may still read a key in the layout
# before a switch), a field that does not hold TEXT is typed again, and the test says so.
type_into() {
    local attempt check tries text
    read -r check tries <<<"$(platform typing)"
    for ((attempt = 1; attempt <= tries; attempt++)); do
        click_control "$1"
        key End shift+Home
        type_text "$2"
        [ "$check" = runs ] && return 0
        text=$(focused_text)
        key End
        [ "$text" = "$2" ] && return 0
        [ "$attempt" -lt "$tries" ] && note "$1 holds '$text' after typing; typing it again"
    done
    fail "$1 holds '$text', expected '$2'"
}
