#!/usr/bin/python3
"""Prints the word at the caret of the running program's focused field, as a screen reader
asks for it through AT-SPI (the word that starts at a word boundary), without a key.

Usage: field_word.py PID CARET SECONDS
  PID      the program's process id
  CARET    the caret's offset to wait for: the program moves its caret in its own time
  SECONDS  how long that may take

Prints the word's start, its end and the word, a tab between them, once the caret is at
CARET, and exits 0; after SECONDS, says on stderr where the caret is and exits 1.
"""

import sys
import time

import pyatspi

from atspi_tree import find_app
from field_text import focused_field


def main():
    if len(sys.argv) != 4:
        print("usage: field_word.py PID CARET SECONDS", file=sys.stderr)
        return 1
    pid, caret, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
    deadline = time.monotonic() + seconds
    while True:
        app = find_app(pid)
        field = app and focused_field(app)
        at = field.queryText().caretOffset if field else None
        if at == caret:
            word, start, end = field.queryText().getTextAtOffset(
                caret, pyatspi.TEXT_BOUNDARY_WORD_START)
            print("%d\t%d\t%s" % (start, end, word))
            return 0
        if time.monotonic() > deadline:
            print("field_word: the focused field's caret is at %s, not %d" % (at, caret),
                  file=sys.stderr)
            return 1
        time.sleep(0.1)


if __name__ == "__main__":
    sys.exit(main())
