#!/usr/bin/python3
"""An AT-SPI client that asks the running program where things are, as a magnifier that
follows the caret and a screen reader's mouse review ask: extents on the screen, of the
window, of a control and of a field's characters, and the control at a point.

Usage: extents_client.py PID

It answers one line on stdout for each command line on stdin, in screen coordinates:
  window                  "X Y W H" of the window "Набориум"
  control NAME            "X Y W H" of the field named NAME ("Задание 1")
  caret NAME              "OFFSET" of the field's caret
  count NAME              "COUNT", how many characters the field holds
  char NAME OFFSET        "X Y W H" of the field's character at OFFSET (at COUNT, after
                          the last one)
  at X Y                  "ROLE NAME" of the control the program finds at that point
  moves NAME              the caret offsets the field's caret-moved events told since the
                          last "moves", separated by commas ("-" for none)
Arguments are separated by tabs. A field is a control with an editable text, in any
window of the program (the About window's memo, "Описание программы", once it shows); a
mark of the same exercise has the same name.
Anything wrong ends it with a message on stderr and exit status 1.
"""

import select
import sys
import time

from gi.repository import GLib
import pyatspi

from atspi_tree import descendants, find_app, find_window

TIMEOUT = 20  # seconds for the window to appear


def fail(message):
    print("extents_client: " + message, file=sys.stderr)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def box(extents):
    return f"{extents.x} {extents.y} {extents.width} {extents.height}"


def main():
    if len(sys.argv) != 2:
        fail("usage: extents_client.py PID")
    pid = int(sys.argv[1])

    moves = {}

    def on_caret(event):
        try:
            if event.source.getState().contains(pyatspi.STATE_EDITABLE):
                moves.setdefault(event.source.name, []).append(event.detail1)
        except Exception as error:  # a source gone meanwhile is a failure of its own
            moves.setdefault(None, []).append(repr(error))

    # Registered first, so that the program sends these events from the start.
    pyatspi.Registry.registerEventListener(on_caret, "object:text-caret-moved")

    window = None
    deadline = time.monotonic() + TIMEOUT
    while window is None:
        pump()
        window = find_window(pid)
        if window is None:
            if time.monotonic() > deadline:
                fail(f"no window 'Набориум' of process {pid} in the accessibility tree")
            time.sleep(0.1)
    fields = {}

    def control(name):
        if name not in fields:
            # A window shown since the last look brings its fields.
            fields.update({obj.name: obj for obj in descendants(find_app(pid))
                           if obj.name and obj.getState().contains(pyatspi.STATE_EDITABLE)})
        if name not in fields:
            fail(f"no field named {name!r}")
        return fields[name]

    print("ready", flush=True)
    while True:
        pump()
        readable, _, _ = select.select([sys.stdin], [], [], 0.05)
        if not readable:
            continue
        line = sys.stdin.readline()
        if not line:
            return
        command, *args = line.rstrip("\n").split("\t")
        if command == "window":
            reply = box(window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
        elif command == "control":
            reply = box(control(args[0]).queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
        elif command == "caret":
            reply = str(control(args[0]).queryText().caretOffset)
        elif command == "count":
            reply = str(control(args[0]).queryText().characterCount)
        elif command == "char":
            reply = " ".join(str(v) for v in control(args[0]).queryText().getCharacterExtents(
                int(args[1]), pyatspi.DESKTOP_COORDS))
        elif command == "at":
            found = window.queryComponent().getAccessibleAtPoint(
                int(args[0]), int(args[1]), pyatspi.DESKTOP_COORDS)
            reply = "none" if found is None else f"{found.getRoleName()}\t{found.name}"
        elif command == "moves":
            # Events still on their way arrive within a moment.
            end = time.monotonic() + 0.5
            while time.monotonic() < end:
                pump()
                time.sleep(0.02)
            if None in moves:
                fail("a caret-moved event whose source could not be read: " + moves[None][0])
            told = moves.pop(args[0], [])
            reply = ",".join(str(offset) for offset in told) or "-"
        else:
            fail(f"unknown command {command!r}")
        print(reply, flush=True)


if __name__ == "__main__":
    main()
