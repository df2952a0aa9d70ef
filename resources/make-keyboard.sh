#!/bin/bash
# Draws the About window's picture, a black computer keyboard seen from above, as a
# 367 x 193 JPEG. Needs ImageMagick and fonts-liberation; the JPEG it writes is committed.
set -eu
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
unit=22 # pixels; every row is 15 units wide

# One row a line: the row's top, its key height, then each key as width-in-units:legend
# ("_" for a key without one).
rows=(
    "30 15 1:Esc 1:F1 1:F2 1:F3 1:F4 1:F5 1:F6 1:F7 1:F8 1:F9 1:F10 1:F11 1:F12 1:Ins 1:Del"
    "49 22 1:~ 1:1 1:2 1:3 1:4 1:5 1:6 1:7 1:8 1:9 1:0 1:- 1:= 2:Backspace"
    "73 22 1.5:Tab 1:Q 1:W 1:E 1:R 1:T 1:Y 1:U 1:I 1:O 1:P 1:[ 1:] 1.5:|"
    "97 22 1.75:Caps 1:A 1:S 1:D 1:F 1:G 1:H 1:J 1:K 1:L 1:; 1:' 2.25:Enter"
    "121 22 2.25:Shift 1:Z 1:X 1:C 1:V 1:B 1:N 1:M 1:, 1:. 1:/ 2.75:Shift"
    "145 22 1.5:Ctrl 1:Fn 1.25:Alt 7:_ 1.25:Alt 1:_ 1:_ 1:Ctrl"
)

keys=()
for row in "${rows[@]}"; do
    read -r top height entries <<<"$row"
    x=17
    for entry in $entries; do
        width=$(awk -v u="$unit" -v w="${entry%%:*}" 'BEGIN { printf "%d", u * w }')
        legend=${entry#*:}
        keys+=(-fill '#2a2a2c' -draw "roundrectangle $((x + 1)),$top $((x + width - 2)),$((top + height - 1)) 3,3")
        keys+=(-fill '#3a3a3d' -draw "roundrectangle $((x + 3)),$((top + 1)) $((x + width - 4)),$((top + height - 4)) 2,2")
        [ "$legend" = _ ] || keys+=(-fill '#d8d8d8' -annotate "+$((x + 5))+$((top + 10))" "$legend")
        x=$((x + width))
    done
done

convert -size 367x193 gradient:'#e9e6dc-#c9c5b8' \
    -fill '#101012' -draw 'roundrectangle 8,20 358,176 10,10' \
    -fill '#1b1b1d' -draw 'roundrectangle 12,24 354,172 8,8' \
    -font "$font" -pointsize 8 "${keys[@]}" \
    -fill '#3cc45a' -draw 'circle 340,27 341,28' \
    -strip -quality 88 -sampling-factor 4:2:0 keyboard.jpg
