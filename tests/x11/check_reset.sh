# The real program driven as a pupil drives it: the seven right answers typed with the
# keyboard (Cyrillic and Latin), "Проверить" clicked, seven green check marks and the grade
# on the screen; one answer made wrong: its red cross beside six check marks; then "Сброс"
# clicked, the marks gone and the fields as at start. At start the labels' texts are as wide
# as Arial's metrics make them and the result line is empty, and after the reset the
# samples to correct are as at start.
# Usage: bash check_reset.sh path/to/naborium[.exe]
source "$(dirname "$0")/lib.sh"
app_init "$1"

edit6_start='Наступлило утро. Прассснулся кот мурзик и началл умываться. Потом он сталл прасить у машеньки малако.'
edit7_start='Самые длинные реки россии: обь, енисей, лена, амур, волга, дон. Самые большие озера россии: байкал, онежское, чудское.'

app_start
app_wait_window 'Набориум'
read -r _ _ form_bg <<<"$(form_origin)"
shot "$lib_work/start.ppm"

note "at start"
all_marks "$lib_work/start.ppm" blank >"$lib_work/marks.txt" || fail "at start: $(cat "$lib_work/marks.txt")"
[ "$(control_colors "$lib_work/start.ppm" Label13 | awk '{print $2}')" = "$form_bg" ] || fail "the result line is not empty at start"
labels_as_designed "$lib_work/start.ppm" >"$lib_work/labels.txt" ||
    fail "labels not as wide as designed: $(cat "$lib_work/labels.txt")"
expect_field Edit6 "$edit6_start"
expect_field Edit7 "$edit7_start"

note "typing the answers"
type_right_answers

note "check"
click_center Button1
wait_marks check
cp "$lib_work/now.ppm" "$lib_work/checked.ppm"
# The message is drawn in clGreen; bold strokes give many pixels of exactly that colour.
ink=$(label13_green "$lib_work/checked.ppm")
[ "$ink" -ge 100 ] || fail "the result line shows no green text after the check ($ink green pixels)"

note "one wrong answer"
type_into Edit3 '27 + 83 - 5 * 4 = 90'
click_center Button1
wait_marks check Image4=cross

note "reset"
click_center Button2
wait_marks blank
# Wine may show the window's new picture in parts: compare once it has settled.
app_wait_settled
cp "$lib_work/settle.ppm" "$lib_work/reset.ppm"
[ "$(control_colors "$lib_work/reset.ppm" Label13 | awk '{print $2}')" = "$form_bg" ] ||
    fail "the result line still shows something after the reset"
for name in Edit2 Edit3 Edit4 Edit5 Edit6 Edit7; do
    [ "$(control_hash "$lib_work/reset.ppm" $name)" = "$(control_hash "$lib_work/start.ppm" $name)" ] ||
        fail "$name does not look as at start after the reset"
done
# Edit1 had the focus at start; now without it, an empty Edit1 looks like the empty Edit2.
[ "$(control_hash "$lib_work/reset.ppm" Edit1)" = "$(control_hash "$lib_work/start.ppm" Edit2)" ] ||
    fail "Edit1 does not look empty after the reset"
expect_field Edit6 "$edit6_start"
expect_field Edit7 "$edit7_start"
note "passed"
