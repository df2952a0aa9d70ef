# Helpers for the tests that drive the real naborium binary on an X server with a window
# manager (scripts/test starts Xvfb and openbox). Source it, then call x11_init "$binary".
#
# Coordinates: "client" coordinates are those of the program's X window (the inside of the
# frame, menu bar included); "form" coordinates are those of the window's layout, below the
# menu bar. form_origin finds where the layout's origin lies by looking for Edit1's box on
# the screen, so the menu bar's real height is measured, never assumed.
#
# Typing (type_into, type_text): xdotool types a character by pressing the key that the
# current keymap has for it; a character the keymap lacks makes xdotool remap a spare key
# on the fly, and the program then sees dropped or garbled letters. A keymap with two
# groups (us,ru) goes wrong too: Latin letters and Ctrl shortcuts misbehave after a
# Cyrillic one. What holds is one single-group layout at a time: `setxkbmap -layout ru`
# before a run of Cyrillic letters, `-layout us` before Latin ones; spaces, digits and the
# punctuation that both layouts carry stay in whichever layout is current. Text goes in a
# few keys per xdotool call, and after each run the field's text is read back and compared.
# Keys that are the same in every layout (End, Shift+Home, Tab) select and move.
#
# Reading a field's text: End, Shift+Home selects it, which makes the program own the X
# PRIMARY selection; xclip reads that. Before the keys a marker of ours takes PRIMARY, so a
# read that still sees the marker knows the program has not selected yet (otherwise a read
# could return an older selection). An empty field selects nothing and cannot be read.
# Ctrl shortcuts are avoided: under the ru layout their Latin keys are not in the keymap.
#
# Screenshots are taken of the program's window only (import -window), as raw PPM so that
# two captures of the same pixels are byte-identical. The keyboard layout is restored and
# the program is killed when the test script exits, whichever way it exits.

x11_chunk=${X11_CHUNK:-16}         # keys per xdotool call
x11_key_delay=${X11_KEY_DELAY:-6}  # ms between keys within a call
x11_timeout=${X11_TIMEOUT:-10}     # seconds any single wait may take

# Character-wise string handling (and xdotool's reading of the text) need a UTF-8 locale.
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() {
    echo "-- [${SECONDS}s] $*"
}

# x11_init BINARY: checks the display and the tools, prepares a work directory and the
# clean-up. Exits 77 (skipped) when there is no X display.
#
# With NABORIUM_ROOT set, the program is the one installed in that root (a Debian 11 root
# of the portable program's tests) and runs there, chroot'ed, with the X server's socket
# mounted in.
x11_init() {
    app_binary=$1
    [ -n "$app_binary" ] && [ -x "${NABORIUM_ROOT:-}$app_binary" ] ||
        fail "no executable given (got '${NABORIUM_ROOT:-}$app_binary')"
    if [ -z "${DISPLAY:-}" ]; then
        echo "SKIP: DISPLAY is not set" >&2
        exit 77
    fi
    local tool
    for tool in xdotool xwininfo xprop setxkbmap xset import convert xclip wmctrl; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh lists the packages)"
    done
    # A window manager just started (by scripts/test) may still be reading its settings.
    wait_for "$x11_timeout" "a window manager on $DISPLAY (these tests need its frames)" _wm_running
    x11_layout_file=$(dirname "${BASH_SOURCE[0]}")/../../resources/unit1.ui
    [ -f "$x11_layout_file" ] || fail "the window's layout is not at $x11_layout_file"
    x11_work=$(mktemp -d "${TMPDIR:-/tmp}/naborium-x11.XXXXXX")
    x11_layout_saved=$(setxkbmap -query | awk '/^layout:/ {print $2}')
    x11_variant_saved=$(setxkbmap -query | awk '/^variant:/ {print $2}')
    x11_layout=""
    # A key held down past the repeat delay (xdotool descheduled on a busy machine between
    # press and release) would type its letter again.
    x11_repeat_saved=$(xset q | awk '/auto repeat:/ {print $3}')
    xset r off
    app_pid=""
    app_launcher=()
    if [ -n "${NABORIUM_ROOT:-}" ]; then
        # shellcheck disable=SC2016
        app_launcher=(unshare --mount -- sh -c \
            'mkdir -p "$0/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$0/tmp/.X11-unix" &&
             exec chroot "$0" "$@"' "$NABORIUM_ROOT")
    fi
    trap x11_cleanup EXIT
    trap 'exit 143' TERM INT HUP
}

# A window manager announces itself by a window of its own that the root window names and
# that names itself; a property left by a window manager that died names a lost window.
_wm_running() {
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $id"
}

x11_cleanup() {
    local status=$?
    _drop_marker
    # What the screen showed and which window had the keyboard when a test failed.
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -n "${x11_work:-}" ]; then
        import -window root "$x11_work/failure.png" 2>/dev/null
        local focus
        focus=$(xdotool getwindowfocus 2>/dev/null)
        echo "-- keyboard focus at the failure: window ${focus:-none}" \
            "'$(xdotool getwindowname "${focus:-0}" 2>/dev/null)'" >&2
    fi
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    # A helper library may have more to end (Wine's server).
    if declare -F x11_more_cleanup >/dev/null; then x11_more_cleanup; fi
    [ "${x11_repeat_saved:-}" = on ] && xset r on
    if [ -n "${x11_layout_saved:-}" ]; then
        setxkbmap -layout "$x11_layout_saved" ${x11_variant_saved:+-variant "$x11_variant_saved"} 2>/dev/null
    fi
    if [ "$status" -ne 0 ] && [ -s "$x11_work/app.log" ]; then
        echo "-- program output:" >&2
        cat "$x11_work/app.log" >&2
    fi
    # Keep the screenshots of a failed run (or of any run, with X11_KEEP=1) for a look.
    if { [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; } || [ -n "${X11_KEEP:-}" ]; then
        echo "-- screenshots kept in $x11_work" >&2
    else
        rm -rf "$x11_work"
    fi
    exit "$status"
}

# poll SECONDS COMMAND...: runs COMMAND until it succeeds; returns 1 if it has not within
# SECONDS.
poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# wait_for SECONDS WHAT COMMAND...: poll, failing with a message that names WHAT.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    poll "$seconds" "$@" || fail "timed out after ${seconds}s waiting for $what"
}

# app_start [ARGUMENTS...]: starts the program in the background; app_pid is its process
# id. A command in app_launcher (an array, e.g. Wine's loader) runs the program, in the
# same process.
app_start() {
    "${app_launcher[@]}" "$app_binary" "$@" >"$x11_work/app.log" 2>&1 &
    app_pid=$!
}

# image_plugins: the image-format plugins mapped into the program, by file name, one a line.
# The portable program (NABORIUM_STATIC_QT set) has them linked in and maps none.
image_plugins() {
    sed -n 's|.*/imageformats/\([^/]*\)$|\1|p' "/proc/$app_pid/maps" | sort -u
}

app_running() {
    kill -0 "$app_pid" 2>/dev/null
}

# app_windows: ids of the program's viewable X windows, one a line.
app_windows() {
    xdotool search --all --onlyvisible --pid "$app_pid" --name '' 2>/dev/null
}

# managed_windows: ids (decimal) of the windows the window manager holds for the program.
managed_windows() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr -d ,); do
        if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $app_pid"; then
            printf '%d\n' "$id"
        fi
    done
}

_window_framed() {
    app_running || fail "the program ended before its window appeared"
    app_win=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$app_win" ] && xprop -id "$app_win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}

# Two captures in a row alike, and more than one colour in them (not yet painted is black).
_window_settled() {
    shot "$x11_work/settle.ppm"
    if [ -s "$x11_work/settle.prev" ] && cmp -s "$x11_work/settle.ppm" "$x11_work/settle.prev" &&
        [ "$(convert "$x11_work/settle.ppm" -format %k info:)" -gt 1 ]; then
        return 0
    fi
    mv "$x11_work/settle.ppm" "$x11_work/settle.prev"
    return 1
}

# app_wait_window TITLE: waits until the program shows a window of that exact title, framed
# by the window manager and painted; sets app_win.
app_wait_window() {
    wait_for "${x11_start_timeout:-$x11_timeout}" "a framed window titled '$1'" _window_framed "$1"
    rm -f "$x11_work/settle.prev"
    wait_for "$x11_timeout" "the window to finish painting" _window_settled
}

# app_wait_exit: waits for the program to end; app_status is its exit status.
app_wait_exit() {
    wait_for "$x11_timeout" "the program to end" _not_running
    app_status=0
    wait "$app_pid" || app_status=$?
    app_pid=""
}

_not_running() {
    ! app_running
}

# client_geometry: sets client_x, client_y, client_w, client_h (screen position and size
# of the program's window, the inside of the frame).
client_geometry() {
    local info
    info=$(xwininfo -id "$app_win")
    client_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    client_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    client_w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    client_h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
}

# frame_extents: sets frame_left, frame_right, frame_top, frame_bottom.
frame_extents() {
    local values
    values=$(xprop -id "$app_win" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    [ -n "$values" ] || fail "the window manager sets no _NET_FRAME_EXTENTS"
    IFS=, read -r frame_left frame_right frame_top frame_bottom <<<"$values"
}

# shot FILE: captures the program's window (client coordinates) as raw PPM.
shot() {
    import -window "$app_win" "ppm:$1" || fail "could not capture the window"
}

# region_colors FILE X Y W H: the colours of a region, one "COUNT R,G,B" a line.
region_colors() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 -format %c histogram:info:- |
        sed -n 's/^ *\([0-9]*\): *(\([0-9]*\), *\([0-9]*\), *\([0-9]*\)).*/\1 \2,\3,\4/p'
}

# pixel FILE X Y: the colour "R,G,B" of one pixel.
pixel() {
    region_colors "$1" "$2" "$3" 1 1 | cut -d' ' -f2
}

# region_hash FILE X Y W H: a digest of a region's pixels, for before/after comparisons.
region_hash() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# form_origin: finds the layout's origin in client coordinates from Edit1 (8, 72, 344 × 26
# in the layout): down a column inside Edit1 and right of the labels above it, the field is
# the first run of about 26 rows that differ from the window's background (a menu bar drawn
# in a colour of its own, as on Windows, is a shorter run). Sets form_x, form_y.
form_origin() {
    local file=$x11_work/origin.ppm column=340 bg rows
    client_geometry
    shot "$file"
    bg=$(pixel "$file" $((client_w - 3)) $((client_h - 3)))
    rows=$(convert "$file" -crop "1x200+${column}+0" +repage -depth 8 txt:- |
        sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2,\3,\4/p')
    form_y=$(awk -v bg="$bg" '
        $2 != bg { if (start < 0) start = $1; next }
        { if (start >= 0 && $1 - start >= 24 && $1 - start <= 28) { print start - 72; exit } start = -1 }
        BEGIN { start = -1 }' <<<"$rows")
    [ -n "$form_y" ] || fail "could not find Edit1 on the screen (background $bg)"
    local cols
    cols=$(convert "$file" -crop "40x1+0+$((form_y + 72 + 13))" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2,\3,\4/p')
    form_x=$(awk -v bg="$bg" '$2 != bg { print $1 - 8; exit }' <<<"$cols")
    [ -n "$form_x" ] || fail "could not find Edit1's left edge on the screen"
    form_bg=$bg
}

# control_shot_rect NAME: like control_rect, but in client coordinates (for the screenshots).
control_shot_rect() {
    control_rect "$1"
    ctl_x=$((form_x + ctl_x))
    ctl_y=$((form_y + ctl_y))
}

# control_hash FILE NAME, control_colors FILE NAME: region_hash and region_colors of a
# control's rectangle in a screenshot.
control_hash() {
    control_shot_rect "$2"
    region_hash "$1" "$ctl_x" "$ctl_y" "$ctl_w" "$ctl_h"
}

control_colors() {
    control_shot_rect "$2"
    region_colors "$1" "$ctl_x" "$ctl_y" "$ctl_w" "$ctl_h"
}

# control_pixels FILE NAME: every pixel of the control's rectangle, one "X Y R,G,B" a line,
# X and Y from the control's top-left corner.
control_pixels() {
    control_shot_rect "$2"
    convert "$1" -crop "${ctl_w}x${ctl_h}+${ctl_x}+${ctl_y}" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3,\4,\5/p'
}

# control_rect NAME: sets ctl_x, ctl_y, ctl_w, ctl_h to the control's place in the layout
# (resources/unit1.ui, the same file the program is built from).
control_rect() {
    local values
    values=$(awk -v name="name=\"$1\"" '
        index($0, name) { found = 1 }
        found && /<(x|y|width|height)>/ { gsub(/[^0-9]/, ""); printf "%s ", $0; n++ }
        n == 4 { exit }' "$x11_layout_file")
    read -r ctl_x ctl_y ctl_w ctl_h <<<"$values"
    [ -n "$ctl_h" ] || fail "no control $1 in $x11_layout_file"
}

# click_form X Y: a left click at layout coordinates.
click_form() {
    xdotool mousemove --window "$app_win" $((form_x + $1)) $((form_y + $2)) click 1 \
        || fail "xdotool could not click at $1,$2"
}

# click_control NAME: a left click 10 pixels in from the control's left edge, half-way
# down (in a field that is inside the text, near its start).
click_control() {
    control_rect "$1"
    click_form $((ctl_x + 10)) $((ctl_y + ctl_h / 2))
}

# click_center NAME: a left click in the middle of the control.
click_center() {
    control_rect "$1"
    click_form $((ctl_x + ctl_w / 2)) $((ctl_y + ctl_h / 2))
}

# set_layout us|ru: switches the keyboard to that single-group layout.
set_layout() {
    [ "$x11_layout" = "$1" ] && return 0
    setxkbmap -layout "$1" || fail "setxkbmap -layout $1 failed"
    x11_layout=$1
}

# key KEYS...: presses keys (xdotool key syntax) in the focused control.
key() {
    xdotool key --delay "$x11_key_delay" "$@" || fail "xdotool key $* failed"
}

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

# focused_text: selects the focused field's whole text and sets x11_read to it; leaves the
# text selected. The program handles the keys in the order they were sent, so the first
# selection it makes holds everything typed before. Fails when nothing gets selected: the
# field is empty (which cannot be told this way) or no field has the focus.
focused_text() {
    _take_selection primary
    key End shift+Home
    poll "$x11_timeout" _marker_gone ||
        fail "End, Shift+Home selected nothing: the field is empty or no field has the focus"
    _drop_marker
}

# expect_focused_text TEXT: checks that the focused field holds exactly TEXT (not empty),
# then puts the caret at its end with nothing selected.
expect_focused_text() {
    focused_text
    [ "$x11_read" = "$1" ] || fail "the field holds '$x11_read', expected '$1'"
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

# _type_run: types x11_run in layout x11_run_layout, a few keys per call, then checks
# that the field holds x11_done followed by the run.
_type_run() {
    [ -n "$x11_run" ] || return 0
    set_layout "${x11_run_layout:-us}"
    local j
    for ((j = 0; j < ${#x11_run}; j += x11_chunk)); do
        xdotool type --delay "$x11_key_delay" -- "${x11_run:j:x11_chunk}" \
            || fail "xdotool type failed"
    done
    x11_done=$x11_done$x11_run
    x11_run=""
    expect_focused_text "$x11_done"
}

# type_text TEXT: types TEXT at the end of the focused field, which must hold
# ${x11_done:-} (the caret at its end), switching layouts as the characters need. After
# each run in one layout it checks that the field holds everything typed so far.
type_text() {
    local text=$1 i ch need
    x11_done=${x11_done:-}
    x11_run=""
    x11_run_layout=$x11_layout
    for ((i = 0; i < ${#text}; i++)); do
        ch=${text:i:1}
        need=$(_layout_of "$ch")
        if [ -n "$need" ] && [ "$need" != "${x11_run_layout:-$need}" ]; then
            _type_run
        fi
        [ -n "$need" ] && x11_run_layout=$need
        x11_run=$x11_run$ch
    done
    _type_run
    x11_done=""
}

# expect_field NAME TEXT: clicks into the field NAME and checks that it holds exactly TEXT
# (not for an empty TEXT: see type_into).
expect_field() {
    click_control "$1"
    expect_focused_text "$2"
}

# type_into NAME TEXT: clicks the field NAME, selects its whole text so that the first keys
# replace it, types TEXT and checks that the field then holds exactly TEXT. (An empty field
# cannot be read: selecting nothing leaves the previous owner of PRIMARY in place.)
type_into() {
    click_control "$1"
    key End shift+Home
    x11_done=""
    type_text "$2"
}

# The mark areas, and the green of check marks and of the result line.
marks="Image1 Image2 Image3 Image4 Image5 Image6 Image7"
green=0,128,0
red=255,0,0

# mark_is FILE NAME blank|check|cross: the mark area shows only the background, or a check
# mark in clGreen or a cross in clRed on the background, with no other colour and nothing
# anti-aliased. Check mark probes: on both strokes, (5,5)-(13,26) and (13,26)-(26,0); off
# them where a cross would be, (20,20) and (3,22), and at the top left corner. Cross probes:
# on both diagonals, and off them in the middle of three edges.
mark_is() {
    local ink=$green probes="9,15:M 19,13:M 13,24:M 20,20:B 3,22:B 1,1:B"
    if [ "$3" = cross ]; then
        ink=$red probes="10,10:M 20,20:M 20,6:M 6,20:M 13,3:B 3,13:B 13,24:B"
    fi
    control_pixels "$1" "$2" | awk -v name="$2" -v want="$3" -v bg="$form_bg" -v ink="$ink" -v probes="$probes" '
        { at[$1 "," $2] = $3; if ($3 != bg && (want == "blank" || $3 != ink)) other[$3]++ }
        END {
            for (c in other) { printf "%s shows %s (%d pixels)\n", name, c, other[c]; bad = 1 }
            if (!bad && want != "blank") {
                n = split(probes, probe, " ")
                for (i = 1; i <= n; i++) {
                    split(probe[i], p, ":")
                    expect = p[2] == "M" ? ink : bg
                    if (at[p[1]] != expect) {
                        printf "%s at %s is %s, not %s: not a %s\n", name, p[1], at[p[1]], expect, want
                        bad = 1
                    }
                }
            }
            exit bad
        }'
}

# all_marks FILE blank|check [NAME=KIND...]: every mark area is so, except those named
# after it, which show KIND; prints what is wrong otherwise.
all_marks() {
    local file=$1 kind=$2 name want exception
    shift 2
    for name in $marks; do
        want=$kind
        for exception in "$@"; do
            [ "${exception%%=*}" = "$name" ] && want=${exception#*=}
        done
        mark_is "$file" "$name" "$want" || return 1
    done
}

_marks_now() {
    shot "$x11_work/now.ppm"
    all_marks "$x11_work/now.ppm" "$@" >"$x11_work/marks.txt"
}

# wait_marks blank|check [NAME=KIND...]: waits until the screen shows the marks so.
wait_marks() {
    poll "$x11_timeout" _marks_now "$@" || fail "$(cat "$x11_work/marks.txt")"
}

label13_green() {
    control_colors "$1" Label13 | awk -v green="$green" '$2 == green { n = $1 } END { print n + 0 }'
}

# The items of the standard context menu of a field or a memo, as Qt's Russian catalogue
# has them, and the words of Qt's English ones: read off the screen, the menu must show
# every one of the first and none of the second.
menu_items=('Отменить действие' 'Повторить действие' 'Вырезать' 'Копировать' 'Вставить'
    'Удалить' 'Выделить всё')
menu_english='Undo|Redo|Cut|Copy|Paste|Delete|Select|All'

# _popup_open: the program shows a window the window manager does not frame (a menu that
# is open); sets popup_win to it.
_popup_open() {
    local id
    for id in $(app_windows); do
        if xwininfo -id "$id" | grep -q 'Override Redirect State: yes'; then
            popup_win=$id
            return 0
        fi
    done
    return 1
}

_popup_closed() {
    ! _popup_open
}

# context_menu_at X Y: a right click at client coordinates of app_win; waits for the menu.
context_menu_at() {
    xdotool mousemove --window "$app_win" "$1" "$2" click 3 || fail "xdotool could not right-click"
    wait_for "$x11_timeout" "a context menu" _popup_open
}

# expect_field_menu NAME TEXT: types TEXT into the field NAME, right-clicks into it and
# reads the menu (expect_russian_menu); Esc must close it and leave the text as it was.
expect_field_menu() {
    type_into "$1" "$2"
    control_rect "$1"
    context_menu_at $((form_x + ctl_x + 60)) $((form_y + ctl_y + ctl_h / 2))
    expect_russian_menu "$1"
    key Escape
    wait_for "$x11_timeout" "Esc to close the menu" _popup_closed
    expect_field "$1" "$2"
}

# expect_russian_menu NAME: reads the open menu off the screen and checks its items; the
# picture and the text read are kept as NAME.png and NAME.txt in the work directory. The
# OCR (Russian and English) reads the picture enlarged and in black and white, the greyed
# items of disabled actions black too, in two ways that suit Linux's smoothed and Windows'
# sharp letters; what either reads counts.
expect_russian_menu() {
    local file=$x11_work/$1 item english attempt way
    command -v tesseract >/dev/null || fail "tesseract is not installed (scripts/setup.sh lists the packages)"
    # A menu that has just opened may not be painted yet: read it until it says all.
    for attempt in 1 2 3 4 5; do
        sleep 0.3
        import -window "$popup_win" "$file.png" || fail "could not capture the menu"
        : >"$file.txt"
        for way in "-resize 300% -threshold 90%" "-filter Lanczos -resize 400% -threshold 80%"; do
            # shellcheck disable=SC2086
            convert "$file.png" -colorspace Gray $way "$file-ocr.png"
            tesseract "$file-ocr.png" - -l rus+eng 2>/dev/null >>"$file.txt"
        done
        missing=""
        for item in "${menu_items[@]}"; do
            grep -qF "$item" "$file.txt" || missing="$missing '$item'"
        done
        [ -z "$missing" ] && break
    done
    [ -z "$missing" ] || fail "the menu lacks$missing; it reads: $(tr '\n' '|' <"$file.txt")"
    english=$(grep -owiE "$menu_english" "$file.txt" | sort -u | tr '\n' ' ')
    [ -z "$english" ] || fail "English words in the menu: $english; it reads: $(tr '\n' '|' <"$file.txt")"
}

# label_area NAME: where a label's text may put ink in a shot: area_x and area_w, from 4
# pixels left of its designed left edge to 40 right of its designed width, in its designed
# rows (ctl_y, ctl_h; none of the labels has another control there).
label_area() {
    control_shot_rect "$1"
    area_x=$((ctl_x - 4)) area_w=$((ctl_w + 44))
}

# label_ink FILE NAME: where the label's text puts ink, as "LEFT RIGHT", the first and the
# last column that differ from the window's background, counted from the label's designed
# left edge, looked for in its label_area.
label_ink() {
    label_area "$2"
    convert "$1" -crop "${area_w}x${ctl_h}+${area_x}+${ctl_y}" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2,\3,\4/p' |
        awk -v bg="$form_bg" -v shift=4 '
            $2 != bg { if (left == "" || $1 < left) left = $1; if ($1 > right) right = $1 }
            END { if (left == "") print "none"; else print left - shift, right - shift }'
}

# The labels that size themselves to their text. Their designed widths are the text's in
# Arial at 16 pixels as Windows draws it; Liberation Sans, with Arial's metrics, comes within
# 4 % of them as FreeType hints it (up to 3 % wider), where DejaVu Sans, the usual sans
# face of Linux desktops, is 15 % wider and more.
auto_sized_labels="Label1 Label2 Label3 Label4 Label5 Label6 Label7 Label8 Label9 Label11 Label12"

# labels_as_designed FILE: every auto-sized label's text starts at the label's left edge and
# ends within 4 % (at least 4 pixels) of its designed width: the face is Arial or one with
# its metrics. Prints the labels that are not so.
labels_as_designed() {
    local name ink left right slack bad=0
    for name in $auto_sized_labels; do
        ink=$(label_ink "$1" "$name")
        read -r left right <<<"$ink"
        control_rect "$name"
        slack=$((ctl_w / 25 > 4 ? ctl_w / 25 : 4))
        if [ "$ink" = none ] || [ "$left" -lt 0 ] || [ "$left" -gt 2 ] ||
            [ "$right" -lt $((ctl_w - slack)) ] || [ "$right" -gt $((ctl_w + slack)) ]; then
            echo "$name: ink from $left to $right, designed 0 to $ctl_w (give or take $slack)"
            bad=1
        fi
    done
    return $bad
}

# in_private_bus "$0" "$@": run first by a test that speaks to the accessibility bus. It
# runs the script again in a private D-Bus session that lives as long as the script, with
# HOME and XDG_RUNTIME_DIR of this run only (the accessibility bus keeps its socket in the
# one and reads its settings under the other, and so do screen readers), and exits with
# its status; in that run, it returns.
in_private_bus() {
    [ -z "${NABORIUM_PRIVATE_BUS:-}" ] || return 0
    command -v dbus-run-session >/dev/null ||
        { echo "FAIL: dbus-run-session is not installed (scripts/setup.sh lists the packages)" >&2; exit 1; }
    local private status=0
    private=$(mktemp -d "${TMPDIR:-/tmp}/naborium-a11y.XXXXXX")
    mkdir -m 700 "$private/runtime" "$private/home"
    env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
        -u SPEECHD_ADDRESS -u GTK_MODULES \
        HOME="$private/home" XDG_RUNTIME_DIR="$private/runtime" NABORIUM_PRIVATE_BUS=1 \
        GSETTINGS_BACKEND=memory \
        dbus-run-session -- bash "$@" || status=$?
    rm -rf "$private"
    exit $status
}

# screen_reader_on: starts the accessibility bus (the session activates
# at-spi-bus-launcher) and says that a screen reader runs, as a desktop does when one is
# switched on; a program started after it finds both.
screen_reader_on() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null || fail "the accessibility bus did not start"
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
        variant:boolean:true >/dev/null || fail "could not switch the screen reader flag on"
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
        xdotool mousemove --window "$app_win" 30 $((form_y / 2)) click 1 ||
            fail "xdotool could not click the menu bar"
        app_wait_window 'О программе'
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
    local wine_copy_wait=60
    focused_text
}

# random_text CHARS: CHARS random Cyrillic and Latin letters, digits, signs and spaces, the
# same ones every time: a pasted web page, for long_text.sh and bench/paste.
random_text() {
    /usr/bin/python3 - "$1" <<'EOF'
import random, sys
letters = ("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
           "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?-+=*/()%\"'")
random.seed(20)
sys.stdout.write("".join(random.choice(letters) for _ in range(int(sys.argv[1]))))
EOF
}

# ink_contrast FILE X Y W H RATIO: a text or a mark in a region of a shot against what lies
# behind it, the region's commonest colour. Prints "PIXELS CONTRAST GROUND INK": how many
# pixels stand out from the ground by RATIO (contrast as the accessibility guidelines define
# it), the ground's colour, and the ink with its contrast to the ground: of the colours on
# 20 pixels or more, the farthest from the ground (fewer are an edge's smoothing or a caret).
ink_contrast() {
    region_colors "$1" "$2" "$3" "$4" "$5" | sort -rn | awk -v ratio="$6" '
        function linear(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
        function luminance(rgb,  p) {
            split(rgb, p, ",")
            return 0.2126 * linear(p[1]) + 0.7152 * linear(p[2]) + 0.0722 * linear(p[3])
        }
        NR == 1 { ground = $2; g = luminance(ground); ink = ground; best = 1 }
        {
            l = luminance($2)
            r = l > g ? (l + 0.05) / (g + 0.05) : (g + 0.05) / (l + 0.05)
            if (r >= ratio) pixels += $1
            if ($1 >= 20 && r > best) { best = r; ink = $2 }
        }
        END { printf "%d %.2f %s %s\n", pixels, best, ground, ink }'
}
