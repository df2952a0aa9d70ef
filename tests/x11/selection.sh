# The X selections: reading a field's text back, and pasting a file. Sourced by lib.sh.
#
# A field's text is read by selecting it (End, Shift+Home) and taking it from an X
# selection: how it gets there is the platform's (its read_selected hook: PRIMARY for a
# program of this machine, CLIPBOARD after a copy under Wine). Before the keys a marker of
# ours takes that selection, so a read that still sees the marker knows the program has not
# selected or copied yet (otherwise a read could return an older selection). An empty field
# selects nothing and cannot be read.

# _take_selection primary|clipboard: makes a marker of ours that X selection (an xclip in
# the background serves it until someone else takes it), so that a read that still sees the
# marker knows the program has not yet selected or copied.
_take_selection() {
    _drop_marker
    x11_marker_selection=$1
    x11_marker="naborium test marker $RANDOM$RANDOM"
    printf %s "$x11_marker" | xclip -i -selection "$1" -quiet >/dev/null 2>&1 &
    x11_marker_pid=$!
    poll "$x11_timeout" _selection_is "$x11_marker" || fail "could not take the ${1^^} selection"
}

_drop_marker() {
    if [ -n "${x11_marker_pid:-}" ]; then
        kill "$x11_marker_pid" 2>/dev/null
        wait "$x11_marker_pid" 2>/dev/null
    fi
    x11_marker_pid=""
}

# _selection_is TEXT: the marker's selection now holds TEXT; sets x11_read to what it holds.
_selection_is() {
    x11_read=$(xclip -o -selection "$x11_marker_selection" 2>/dev/null)
    [ "$x11_read" = "$1" ]
}

_marker_gone() {
    ! _selection_is "$x11_marker"
}

# read_selected SECONDS KEYS...: selects with KEYS in the focused control and sets x11_read
# to what is selected then. SECONDS: how long a copy may take to come, where the platform
# copies (under Wine; megabytes take its clipboard a while).
read_selected() {
    "${x11_platform}_read_selected" "$@"
}

# focused_text [SECONDS]: selects the focused field's whole text (End, Shift+Home) and sets
# x11_read to it; leaves the text selected. The program handles the keys in the order they
# were sent, so the first selection it makes holds everything typed before. Fails when
# nothing gets selected: the field is empty (which cannot be told this way) or no field has
# the focus. SECONDS as for read_selected, 3 unless given.
focused_text() {
    read_selected "${1:-3}" End shift+Home
}

# paste_file FILE TARGET: pastes FILE's text with Ctrl+V into Edit1, or at the end of the
# About window's memo (opened from the menu bar), and sets x11_read to what the field holds
# then (for the memo, its last line). The text is served on CLIPBOARD until the program
# has fetched it once: a read-back that took CLIPBOARD any earlier (under Wine) could be
# pasted in its place.
paste_file() {
    local file=$1 target=$2 log="$x11_work/paste.log"
    : >"$log"
    xclip -i -selection clipboard -quiet -verbose <"$file" >"$log" 2>&1 &
    local clip_pid=$!
    wait_for "$x11_timeout" "xclip to take CLIPBOARD" grep -q "request number 1" "$log"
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
    wait_for "$x11_timeout" "the program to fetch the pasted text" grep -q "request number 2" "$log"
    kill "$clip_pid" 2>/dev/null
    wait "$clip_pid" 2>/dev/null
    # Under Wine, copying megabytes back takes the Windows clipboard a while.
    focused_text 60
}
