# A short pupil's session on the real program, run under a checker:
#   NABORIUM_UNDER=valgrind  memcheck: no error and no definitely lost block
#   NABORIUM_UNDER=strace    the program opens no file for writing and creates, renames or
#                            removes none outside /dev
# Either way the program must end with status 0. The session: start, type two answers
# (Latin and Cyrillic), check, reset, open and close the About window, close the window.
# It runs with what a desktop session gives a program: an existing private
# XDG_RUNTIME_DIR and a HOME of its own (both fresh, so nothing is there to reuse).
# Usage: NABORIUM_UNDER=valgrind|strace bash session.sh path/to/naborium
source "$(dirname "$0")/lib.sh"
app_init "$1"

under=${NABORIUM_UNDER:?set NABORIUM_UNDER to valgrind or strace}
tests_dir=$(cd "$(dirname "$0")/.." && pwd)
# Everything is slow under a checker.
lib_timeout=${X11_TIMEOUT:-120}

mkdir "$lib_work/home"
mkdir -m 700 "$lib_work/runtime"
export HOME=$lib_work/home XDG_RUNTIME_DIR=$lib_work/runtime
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME

case $under in
    valgrind)
        command -v valgrind >/dev/null || fail "valgrind is not installed"
        # Definite leaks count as errors; the suppressions are for libraries, each with
        # its reason. The only fork is libdbus starting its autolaunch helper: that child
        # holds a copy of one thread of a threaded process, whose "leaks" mean nothing.
        valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
            --errors-for-leak-kinds=definite --num-callers=40 --gen-suppressions=all \
            --child-silent-after-fork=yes \
            --suppressions="$tests_dir/valgrind.supp" --log-file="$lib_work/checker.log" \
            "$app_binary" >"$lib_work/app.log" 2>&1 &
        checker_pid=$!
        # valgrind runs the program in its own process: the window carries this pid.
        app_pid=$checker_pid
        ;;
    strace)
        command -v strace >/dev/null || fail "strace is not installed"
        strace -f -qq -o "$lib_work/checker.log" \
            -e trace=open,openat,openat2,creat,mkdir,mkdirat,mknodat,link,linkat,symlink,symlinkat,rename,renameat,renameat2,unlink,unlinkat,rmdir,truncate \
            "$app_binary" >"$lib_work/app.log" 2>&1 &
        checker_pid=$!
        # With -f every line of the log starts with the pid that made the call; the first
        # is the program's own (it is strace's only child, and the one on its window).
        _traced_child() {
            app_pid=$(awk 'NR == 1 { print $1; exit }' "$lib_work/checker.log" 2>/dev/null)
            [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null
        }
        wait_for "$lib_timeout" "strace to start the program" _traced_child
        ;;
    *) fail "NABORIUM_UNDER must be valgrind or strace, not '$under'" ;;
esac

app_wait_window 'Набориум'
main_win=$app_win
note "the layout's origin and background: $(form_origin)"

# has_color FILE NAME COLOR: the control's rectangle shows that colour somewhere.
has_color() {
    control_colors "$1" "$2" | awk -v c="$3" '$2 == c { found = 1 } END { exit !found }'
}
_marks_shown() {
    shot "$lib_work/now.ppm"
    has_color "$lib_work/now.ppm" Image4 "$green" && has_color "$lib_work/now.ppm" Image1 "$red"
}
_marks_gone() {
    shot "$lib_work/now.ppm"
    ! has_color "$lib_work/now.ppm" Image4 "$green" && ! has_color "$lib_work/now.ppm" Image1 "$red"
}

note "typing"
type_into Edit3 "${right_answer[Edit3]}"
type_into Edit1 'Без труда'

note "check: a check mark for exercise 4, a cross for exercise 1"
click_center Button1
wait_for "$lib_timeout" "the marks of the check" _marks_shown

note "reset"
click_center Button2
wait_for "$lib_timeout" "the reset to clear the marks" _marks_gone

note "About window: open from the menu bar, close"
open_about
close_about

note "close the exercise window"
close_window "$main_win" "the exercise window"
checker_status=0
wait "$checker_pid" || checker_status=$?
app_pid=""

case $under in
    valgrind)
        grep -E 'ERROR SUMMARY|definitely lost|indirectly lost' "$lib_work/checker.log" | sed 's/^/-- /'
        if [ "$checker_status" -ne 0 ]; then
            cat "$lib_work/checker.log" >&2
            fail "valgrind found errors or definitely lost blocks, or the program's status is $checker_status"
        fi
        ;;
    strace)
        [ "$checker_status" -eq 0 ] || fail "the program ended with status $checker_status"
        # A successful call that writes: an open with O_WRONLY, O_RDWR, O_CREAT or O_TRUNC,
        # or any of the other traced calls; /dev is the terminal and device files.
        awk '
            / = -1 / || / (---|\+\+\+) / { next }
            /(open|openat|openat2|creat)\(/ && !/O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(/ { next }
            { if (match($0, /"[^"]*"/) && substr($0, RSTART + 1, 5) == "/dev/") next; print }
        ' "$lib_work/checker.log" >"$lib_work/writes.log"
        awk '/ = -1 / && /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|creat\(|mkdir/' "$lib_work/checker.log" \
            | sed 's/^/-- tried and failed: /'
        if [ -s "$lib_work/writes.log" ]; then
            cat "$lib_work/writes.log" >&2
            fail "the program wrote to the file system (above)"
        fi
        note "$(grep -c . "$lib_work/checker.log") traced calls, none writing outside /dev"
        ;;
esac
note "the program ended with status 0"
