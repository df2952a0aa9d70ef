# The X selections: reading a field's text back, and pasting a file. Sourced by lib.sh.
#
# A field's text is read by selecting it (End, Shift+Home) and taking it from an X
# selection: which one, and whether a key must copy it there, is the platform's (PRIMARY for
# a program of this machine, CLIPBOARD after a copy under Wine). Before the keys a marker of
# ours takes that selection, so a read that still sees the marker knows the program has not
# selected or copied yet (otherwise a read could return an older selection). An empty field
# selects nothing and cannot be read.

# _take_selection primary|clipboard MARKER: makes MARKER that X selection (an xclip in the
# background serves it until someone else takes it; its process id is kept in the work
# directory, so that the clean-up finds it whichever shell started it).
_take_selection() {
    _drop_marker
    printf %s "$2" | xclip -i -selection "$1" -quiet >/dev/null 2>&1 &
    echo $! >"$lib_work/marker.pid"
    poll "$lib_timeout" _selection_is "$1" "$2" || fail "could not take the ${1^^} selection"
}

_drop_marker() {
    [ -s "${lib_work:-}/marker.pid" ] || return 0
    local pid
    pid=$(cat "$lib_work/marker.pid")
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -f "$lib_work/marker.pid"
}

# _selection_is SELECTION TEXT: that X selection now holds TEXT.
_selection_is() {
    [ "$(xclip -o -selection "$1" 2>/dev/null)" = "$2" ]
}

# _selection_after SECONDS SELECTION MARKER: prints what SELECTION holds once it no longer
# holds MARKER; returns 1 if it still does after SECONDS.
_selection_after() {
    local deadline=$((SECONDS + $1)) text
    while text=$(xclip -o -selection "$2" 2>/dev/null); [ "$text" = "$3" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
    printf '%s\n' "$text"
}

# read_selected SECONDS KEYS...: selects with KEYS in the focused control and prints what
# is selected then. SECONDS: how long a copy may take to come, where the platform copies
# (under Wine; megabytes take its clipboard a while); where it does not, any wait's time.
# Should a copy not come, the whole read is done again, as often as the platform says: a
# new marker, the selection and the copy.
read_selected() {
    local seconds=$1 selection copy tries attempt marker text
    shift
    selection=$(platform selection)
    read -r copy tries <<<"$(platform copy_key)"
    [ "$copy" = none ] && copy="" seconds=$lib_timeout
    for ((attempt = 1; attempt <= tries; attempt++)); do
        marker="naborium test marker $RANDOM$RANDOM"
        _take_selection "$selection" "$marker"
        # shellcheck disable=SC2086
        key "$@" $copy
        text=$(_selection_after "$seconds" "$selection" "$marker") && break
        [ -n "$copy" ] || fail "$* selected nothing: the field is empty or no field has the focus"
        [ "$attempt" -lt "$tries" ] ||
            fail "$*, $copy copied nothing: the field is empty or no field has the focus"
        note "$copy copied nothing yet; again" >&2
    done
    _drop_marker
    printf '%s\n' "$text"
}

# focused_text [SECONDS]: selects the focused field's whole text (End, Shift+Home) and
# prints it; leaves the text selected. The program handles the keys in the order they were
# sent, so the first selection it makes holds everything typed before. Fails when nothing
# gets selected: the field is empty (which cannot be told this way) or no field has the
# focus. SECONDS as for read_selected, 3 unless given.
focused_text() {
    read_selected "${1:-3}" End shift+Home
}

# paste_file FILE TARGET: pastes FILE's text with Ctrl+V into Edit1, or at the end of the
# About window's memo (opened from the menu bar). The text is served on CLIPBOARD until
# the program has fetched it once: a read-back that took CLIPBOARD any earlier (under
# Wine) could be pasted in its place.
paste_file() {
    local file=$1 target=$2 log="$lib_work/paste.log"
    : >"$log"
    xclip -i -selection clipboard -quiet -verbose <"$file" >"$log" 2>&1 &
    local clip_pid=$!
    wait_for "$lib_timeout" "xclip to take CLIPBOARD" grep -q "request number 1" "$log"
    set_layout us
    if [ "$target" = memo ]; then
        open_about
        key ctrl+End
    else
        click_control "$target"
    fi
    key ctrl+v
    # xclip counts a request once its data has gone out (a request for the list of
    # formats is not counted).
    wait_for "$lib_timeout" "the program to fetch the pasted text" grep -q "request number 2" "$log"
    kill "$clip_pid" 2>/dev/null
    wait "$clip_pid" 2>/dev/null
}
