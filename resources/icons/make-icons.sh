#!/bin/sh
# Draws the application icon (a keyboard key with the letter "Н") in every size it ships.
# Needs ImageMagick and fonts-liberation; what it writes is committed: the PNGs, which are
# installed for menus and launchers, and the same pixels raw (B, G, R, A bytes, 8 bits each),
# which the program carries as its window icon so that it decodes nothing at start.
set -eu
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
convert -size 256x256 xc:none \
    -fill '#1d5e9e' -draw 'roundrectangle 8,8 248,248 40,40' \
    -fill '#f4f1e0' -draw 'roundrectangle 40,36 216,200 24,24' \
    -fill '#cfc9a8' -draw 'rectangle 40,200 216,216' \
    -fill '#1d5e9e' -font "$font" -pointsize 150 -gravity center -annotate +0-8 'Н' \
    -fill none -stroke '#2e9e3a' -strokewidth 18 -draw 'polyline 156,206 182,232 232,170' \
    -strip master.png
for size in 256 128 64 48 32 16; do
    mkdir -p "$size"
    # 8 bits a channel: a 16-bit PNG costs Qt a slow decode and a conversion at every start.
    convert master.png -resize "${size}x${size}" -strip -depth 8 "PNG32:$size/naborium.png"
    convert "$size/naborium.png" -depth 8 "BGRA:$size/naborium.bgra"
done
rm master.png
