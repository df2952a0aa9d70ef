#!/usr/bin/python3
"""Reads the running program's focused field through AT-SPI, without a key: nothing that the
program, or a screen reader listening to it, would notice (a selection made to read the
field would be spoken).

Usage: field_text.py PID TEXT SECONDS
  PID      the program's process id
  TEXT     what the field should hold
  SECONDS  how long it may take to come: the program handles the keys typed into it after
           the X server has passed them on, in its own time

Prints the text of the field that has the focus once it is TEXT and exits 0; after SECONDS,
prints what the field holds then and exits 1. Without a focused field it says so on stderr
and exits 1.
"""

import sys
import time

import pyatspi

from atspi_tree import descendants, find_app


def focused_field(app):
    for window in app:
        if window is None:
            continue
        for node in descendants(window):
            state = node.getState()
            if state.contains(pyatspi.STATE_FOCUSED) and state.contains(pyatspi.STATE_EDITABLE):
                return node
    return None


def main():
    if len(sys.argv) != 4:
        print("usage: field_text.py PID TEXT SECONDS", file=sys.stderr)
        return 1
    pid, expected, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    deadline = time.monotonic() + seconds
    field = None
    while True:
        app = find_app(pid)
        field = app and focused_field(app)
        if field:
            text = field.queryText()
            held = text.getText(0, text.characterCount)
            if held == expected:
                break
        if time.monotonic() > deadline:
            if not field:
                print("field_text: no field of the program has the focus", file=sys.stderr)
                return 1
            break
        time.sleep(0.1)
    print(held)
    return 0 if held == expected else 1


if __name__ == "__main__":
    sys.exit(main())
