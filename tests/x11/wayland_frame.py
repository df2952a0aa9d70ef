#!/usr/bin/python3
"""Finds a window of the program in a capture of a nested compositor's output, where the
compositor places windows where it likes: by its frame, Qt's own Wayland frame or the About
window's, both a bar of 30 pixels and borders of 3 in one colour, and a bar as wide as the
window's designed inside plus both borders.

Usage: wayland_frame.py FILE WIDTH [SCALE]
  FILE   the capture, as raw PPM
  WIDTH  the window's designed inside width, in layout pixels
  SCALE  the output's scale (1 unless given): the frame is so many times as large

Prints "X Y W H", the inside of the frame in the capture; exits 1 when no frame of that
width shows. Qt rounds its frame's corners, so the edges are measured away from them.
"""

import itertools
import sys

BAR, BORDER = 30, 3


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not a raw PPM of 8-bit samples")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: wayland_frame.py FILE WIDTH [SCALE]")
    width, height, pixels = read_ppm(sys.argv[1])
    scale = int(sys.argv[3]) if len(sys.argv) == 4 else 1
    bar, border = BAR * scale, BORDER * scale
    outer = int(sys.argv[2]) * scale + 2 * border

    def at(x, y):
        i = (y * width + x) * 3
        return pixels[i:i + 3]

    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        x = 0
        for colour, run in itertools.groupby(row[i:i + 3] for i in range(0, len(row), 3)):
            length = sum(1 for _ in run)
            if length != outer:
                x += length
                continue
            middle = x + outer // 2
            top = y
            while top > 0 and at(middle, top - 1) == colour:
                top -= 1
            inside_x, inside_y = x + border, top + bar
            # The bar's ends, below the rounded corners, are of the one colour.
            if inside_y >= height or any(at(end, row_y) != colour
                                         for end in (x, x + outer - 1)
                                         for row_y in range(top + border, inside_y)):
                x += length
                continue
            bottom = inside_y
            while bottom < height and at(inside_x, bottom) != colour:
                bottom += 1
            # The bottom border, where the capture has it, below an inside as high as a bar.
            if bottom - inside_y < bar or any(at(inside_x, row_y) != colour
                   for row_y in range(bottom, min(bottom + border, height))):
                x += length
                continue
            print(inside_x, inside_y, outer - 2 * border, bottom - inside_y)
            return 0
    print(f"no frame {outer} pixels wide", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
