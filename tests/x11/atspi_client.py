#!/usr/bin/python3
"""An AT-SPI client that reads the running program as a screen reader does.

Usage: atspi_client.py PID MARKS MESSAGE
  PID      the program's process id
  MARKS    the marks expected after the check, in on-screen exercise order:
           v (check mark, "верно") or x (cross, "неверно"), e.g. xvxvxvx
  MESSAGE  the result line expected after the check

It talks with the test script over stdin and stdout, one line each way per step:
  it checks the seven answer fields' names and labels, prints "ready check" and waits for
  a line (the script clicks "Проверить" meanwhile); it then waits for the marks'
  descriptions and the result line to change, with their change events, prints
  "ready reset" and waits again (the script clicks "Сброс"); then it waits for the marks
  and the result line to be empty again and prints "done". Any mismatch ends it with a
  message on stderr and exit status 1.
"""

import select
import sys
import time

from gi.repository import GLib
import pyatspi

TIMEOUT = 20  # seconds for any one wait
SAID = {"v": "верно", "x": "неверно", "-": ""}


def fail(message):
    print("atspi_client: " + message, file=sys.stderr)
    sys.exit(1)


def pump(seconds):
    """Lets the AT-SPI events that have come in reach the listeners."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= deadline:
            return
        time.sleep(0.02)


def wait_until(what, condition):
    deadline = time.monotonic() + TIMEOUT
    while True:
        pump(0.05)
        problem = condition()
        if problem is None:
            return
        if time.monotonic() > deadline:
            fail(f"timed out waiting for {what}: {problem}")


def step(word):
    print("ready " + word, flush=True)
    readable, _, _ = select.select([sys.stdin], [], [], 120)
    if not readable or not sys.stdin.readline():
        fail(f"the test script did not answer after 'ready {word}'")


def descendants(root):
    for child in root:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_window(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            for window in app:
                if window is not None and window.name == "Набориум":
                    return window
    return None


def exercise_number(name):
    prefix = "Задание "
    if not name.startswith(prefix) or not name[len(prefix):].isdigit():
        return None
    return int(name[len(prefix):])


def by_exercise(window, role, what):
    found = {}
    for obj in descendants(window):
        if obj.getRole() != role:
            continue
        number = exercise_number(obj.name)
        if number is None:
            fail(f"a {what} is named {obj.name!r}, not 'Задание N'")
        if number in found:
            fail(f"two {what}s are named {obj.name!r}")
        found[number] = obj
    if sorted(found) != list(range(1, 8)):
        fail(f"the {what}s are named for exercises {sorted(found)}, not 1 to 7")
    return found


def main():
    if len(sys.argv) != 4:
        fail("usage: atspi_client.py PID MARKS MESSAGE")
    pid, expected_marks, message = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    if len(expected_marks) != 7 or set(expected_marks) - {"v", "x"}:
        fail(f"MARKS must be seven of v and x, not {expected_marks!r}")

    # Listening first, so that the program knows, by the time of the check, that someone
    # wants these events.
    changes = []

    def on_event(event):
        try:
            changes.append((event.type, event.source, event.source.name, event.source.description))
        except Exception as error:  # a source gone meanwhile is a failure of its own
            changes.append((event.type, event.source, None, repr(error)))

    pyatspi.Registry.registerEventListener(
        on_event,
        "object:property-change:accessible-name",
        "object:property-change:accessible-description")

    window = None
    deadline = time.monotonic() + TIMEOUT
    while window is None:
        pump(0.1)
        window = find_window(pid)
        if window is None and time.monotonic() > deadline:
            fail(f"no window 'Набориум' of process {pid} in the accessibility tree")

    fields = by_exercise(window, pyatspi.ROLE_TEXT, "text field")
    for number, field in fields.items():
        labels = [relation.getTarget(i)
                  for relation in field.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for i in range(relation.getNTargets())]
        if len(labels) != 1 or not labels[0].name.startswith(f"{number}. "):
            fail(f"field 'Задание {number}' is labelled by {[label.name for label in labels]}, "
                 f"not by the instruction of exercise {number}")

    marks = by_exercise(window, pyatspi.ROLE_IMAGE, "image")
    for number, mark in marks.items():
        if mark.description:
            fail(f"mark of exercise {number} says {mark.description!r} before any check")

    # What a screen reader says of a control's kind, the program tells it, in Russian.
    for obj in [fields[1], marks[1]]:
        spoken = obj.getLocalizedRoleName()
        letters = [c for c in spoken if c.isalpha()]
        if not letters or any(not "\u0400" <= c <= "\u04ff" for c in letters):
            fail(f"{obj.name!r} is announced as {spoken!r}, not in Russian")

    empty_labels = [obj for obj in descendants(window)
                    if obj.getRole() == pyatspi.ROLE_LABEL and not obj.name]
    if len(empty_labels) != 1:
        fail(f"{len(empty_labels)} empty labels at start; the result line should be the one")
    result_line = empty_labels[0]

    def expect(states, line):
        """None when the marks and the result line say states and line, and each of them
        announced its last change with an event carrying that value; else what is wrong."""
        for number, mark in marks.items():
            want = SAID[states[number - 1]]
            if mark.description != want:
                return f"mark {number} says {mark.description!r}, not {want!r}"
            announced = [c for c in changes
                         if c[0] == "object:property-change:accessible-description" and c[1] == mark]
            if not announced or announced[-1][3] != want:
                return f"mark {number} announced {[c[3] for c in announced]}, not ending in {want!r}"
        if result_line.name != line:
            return f"the result line reads {result_line.name!r}, not {line!r}"
        announced = [c for c in changes
                     if c[0] == "object:property-change:accessible-name" and c[1] == result_line]
        if not announced or announced[-1][2] != line:
            return f"the result line announced {[c[2] for c in announced]}, not ending in {line!r}"
        return None

    print("fields and marks named", flush=True)
    del changes[:]
    step("check")
    wait_until("the marks after the check", lambda: expect(expected_marks, message))
    print("marks after the check: " + ", ".join(
        f"{n} {marks[n].description}" for n in sorted(marks)), flush=True)

    del changes[:]
    step("reset")
    wait_until("the marks after the reset", lambda: expect("-------", ""))
    print("done", flush=True)


main()
