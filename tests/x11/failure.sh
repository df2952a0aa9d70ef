# A drawing that fails in the real program: a library preloaded into it (unpaintable.cpp)
# makes QPainter::begin fail on the mark areas' bitmaps, as it fails on a bitmap that could
# not be had. «Проверить» still writes the result line and opens one failure report;
# «Продолжить» (Enter, the default) goes on, and closing the window then ends the program
# with status 0. «Завершить программу» ends it with status 1.
# Usage: bash failure.sh path/to/naborium path/to/libunpaintable.so
source "$(dirname "$0")/lib.sh"
app_init "$1"
unpaintable=$2
[ -f "$unpaintable" ] || fail "no preload library given (got '$unpaintable')"

_report_open() {
    report_win=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Ошибка$' 2>/dev/null | head -n1)
    [ -n "$report_win" ]
}

_report_closed() {
    ! _report_open
}

_report_focused() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$report_win" ]
}

# check_and_report: starts the program with the failing drawing, clicks «Проверить» and
# waits for the failure report, which then has the keyboard (report_win).
check_and_report() {
    LD_PRELOAD=$unpaintable app_start
    app_wait_window 'Набориум'
    main_win=$app_win
    click_center Button1
    wait_for "$lib_timeout" "the failure report" _report_open
    wait_for "$lib_timeout" "the failure report to take the keyboard" _report_focused
}

note "«Продолжить»"
check_and_report
key Return
wait_for "$lib_timeout" "the failure report to close" _report_closed
app_running || fail "the program ended after «Продолжить»"
app_win=$main_win
app_wait_settled
ink=$(label13_green "$lib_work/settle.ppm")
[ "$ink" -ge 100 ] || fail "the result line shows no green text after the check ($ink green pixels)"
app_close

note "«Завершить программу»"
check_and_report
key Tab space
app_wait_exit
[ "$app_status" -eq 1 ] || fail "the program ended with status $app_status after «Завершить программу»"
note "passed"
