# The Windows program under Wine driven as a pupil drives it: the seven right answers typed
# with the keyboard, "Проверить": seven green check marks and the grade; one answer made
# wrong: its red cross beside six check marks; "Сброс": the marks gone.
# Usage: bash check_reset.sh naborium.exe
source "$(dirname "$0")/wine.sh"
wine_init "$1"

app_start
app_wait_window 'Набориум'
form_origin
shot "$x11_work/start.ppm"
all_marks "$x11_work/start.ppm" blank >"$x11_work/marks.txt" || fail "at start: $(cat "$x11_work/marks.txt")"

# The right answers, field by field, in the order a pupil goes.
answers=(
    Edit1 'Без труда не выловишь и рыбку из пруда.'
    Edit2 'No bees, no honey; no work, no money.'
    Edit6 'Наступило утро. Проснулся кот Мурзик и начал умываться. Потом он стал просить у Машеньки молоко.'
    Edit3 '27+83-5*4=90'
    Edit4 '(12,5+45,5)*45/10*25%=65,25'
    Edit5 'A sound mind in a sound body. (В здоровом теле - здоровый дух)'
    Edit7 'Самые длинные реки России: Обь, Енисей, Лена, Амур, Волга, Дон. Самые большие озера России: Байкал, Онежское, Чудское.'
)

type_answers() {
    local i
    for ((i = 0; i < ${#answers[@]}; i += 2)); do
        type_into "${answers[i]}" "${answers[i + 1]}"
    done
}

note "typing the answers"
type_answers

note "check"
click_center Button1
wait_marks check
cp "$x11_work/now.ppm" "$x11_work/checked.ppm"
ink=$(label13_green "$x11_work/checked.ppm")
[ "$ink" -ge 100 ] || fail "the result line shows no green text after the check ($ink green pixels)"

note "one wrong answer"
type_into Edit3 '27 + 83 - 5 * 4 = 90'
click_center Button1
wait_marks check Image4=cross

note "reset"
click_center Button2
wait_marks blank
# Wine may show the window's new picture in parts: compare once it has settled.
rm -f "$x11_work/settle.prev"
wait_for "$x11_timeout" "the window to settle after the reset" _window_settled
cp "$x11_work/settle.ppm" "$x11_work/now.ppm"
[ "$(control_colors "$x11_work/now.ppm" Label13 | awk '{print $2}')" = "$form_bg" ] ||
    fail "the result line still shows something after the reset"
for name in Edit2 Edit3 Edit4 Edit5 Edit6 Edit7; do
    [ "$(control_hash "$x11_work/now.ppm" $name)" = "$(control_hash "$x11_work/start.ppm" $name)" ] ||
        fail "$name does not look as at start after the reset"
done

note "passed"
