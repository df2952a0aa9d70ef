#!/usr/bin/python3
"""An AT-SPI client that reads the running program as a screen reader does.

Usage: atspi_client.py PID MARKS MESSAGE ANNOUNCEMENT
  PID           the program's process id
  MARKS         the marks expected after the check, in on-screen exercise order:
                v (check mark, "верно") or x (cross, "неверно"), e.g. xvxvxvx
  MESSAGE       the result line expected after the check
  ANNOUNCEMENT  what the check is expected to announce

It talks with the test script over stdin and stdout, one line each way per step:
  it checks the seven answer fields' names, labels and samples, prints "ready check" and
  waits for a line (the script clicks "Проверить" meanwhile); it then waits for the marks'
  names and the result line to change, with their change events, and for the check's
  announcement, prints "ready reset" and waits again (the script clicks "Сброс"); then it
  waits for the marks and the result line to be empty again and for the reset's
  announcement, prints "ready tab" and waits (the script presses Tab six times, from
  "Сброс" into the field of exercise 5); it checks that the fields of exercises 3 and 5
  tell their focus and nothing of their selections, prints "ready about" and waits (the script
  opens the About window); it
  checks the About window and its memo and prints "done". Any mismatch ends it with a
  message on stderr and exit status 1.
"""

import os
import select
import sys
import time

from gi.repository import GLib
import pyatspi

from atspi_tree import descendants, find_window

TIMEOUT = 20  # seconds for any one wait
SAID = {"v": ": верно", "x": ": неверно", "-": ""}
# The right answers in on-screen exercise order (tests/answers.txt: its last column).
with open(os.path.join(os.path.dirname(__file__), "..", "answers.txt"), encoding="utf-8") as f:
    ANSWERS = [line.rstrip("\n").split("\t")[4] for line in f if line.strip() and line[0] != "#"]
# What each field works from, in on-screen exercise order: its description, the sample that
# exercises 1, 2, 6 and 7 retype (so their right answer). The fields of exercises 3 and 5
# hold the text to work on themselves.
SAMPLES = {
    1: ANSWERS[0],
    2: ANSWERS[1],
    3: "",
    4: "К двадцати семи прибавить восемьдесят три, вычесть пять, умноженное на четыре, "
       "получится...",
    5: "",
    6: ANSWERS[5],
    7: ANSWERS[6],
}
RESET_ANNOUNCEMENT = "Задания снова как в начале."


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


def wait_for_window(pid):
    """The process's exercise window, once it is in the accessibility tree."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        pump(0.1)
        window = find_window(pid)
        if window is not None:
            return window
        if time.monotonic() > deadline:
            fail(f"no window 'Набориум' of process {pid} in the accessibility tree")


def exercise_number(name):
    """N of "Задание N", also with a verdict after a colon."""
    prefix = "Задание "
    number = name.split(":")[0][len(prefix):]
    if not name.startswith(prefix) or not number.isdigit():
        return None
    return int(number)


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
    if len(sys.argv) != 5:
        fail("usage: atspi_client.py PID MARKS MESSAGE ANNOUNCEMENT")
    pid, expected_marks, message, announcement = \
        int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    if len(expected_marks) != 7 or set(expected_marks) - {"v", "x"}:
        fail(f"MARKS must be seven of v and x, not {expected_marks!r}")

    # Listening first, so that the program knows, by the time of the check, that someone
    # wants these events.
    changes = []
    # What the program announced: what each notification said as it showed.
    announced = []

    def notification_said(notification):
        """What Orca speaks and brailles of a notification: the text of its one line, a
        label of nothing and with no name, that labels it from its side alone (Orca brailles
        a notification's lines whose text is not in its name, and speaks those with a
        name once more); '' and a message on stderr where it is not so."""
        lines = [notification.getChildAtIndex(i) for i in range(notification.childCount)]
        labels = [relation.getTarget(i)
                  for relation in notification.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for i in range(relation.getNTargets())]
        if notification.name or len(lines) != 1 or labels != lines:
            print(f"notification named {notification.name!r}, with lines {lines}, "
                  f"labelled by {labels}", file=sys.stderr, flush=True)
            return ""
        line = lines[0]
        if line.getRole() != pyatspi.ROLE_LABEL or line.name or line.getRelationSet() \
                or not line.getState().contains(pyatspi.STATE_SHOWING):
            print(f"the notification's line is {line}, named {line.name!r}, showing "
                  f"{line.getState().contains(pyatspi.STATE_SHOWING)}, with relations",
                  file=sys.stderr, flush=True)
            return ""
        return line.queryText().getText(0, -1)

    def on_event(event):
        try:
            changes.append((event.type, event.source, event.source.name, event.source.description))
            if event.type.startswith("object:state-changed:showing") and event.detail1 \
                    and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                announced.append(notification_said(event.source))
        except Exception as error:  # a source gone meanwhile is a failure of its own
            changes.append((event.type, event.source, None, repr(error)))

    pyatspi.Registry.registerEventListener(
        on_event,
        "object:property-change:accessible-name",
        "object:property-change:accessible-description",
        "object:state-changed:showing")

    window = wait_for_window(pid)

    fields = by_exercise(window, pyatspi.ROLE_TEXT, "text field")
    for number, field in fields.items():
        labels = [relation.getTarget(i)
                  for relation in field.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for i in range(relation.getNTargets())]
        if len(labels) != 1 or not labels[0].name.startswith(f"{number}. "):
            fail(f"field 'Задание {number}' is labelled by {[label.name for label in labels]}, "
                 f"not by the instruction of exercise {number}")
        if field.description != SAMPLES[number]:
            fail(f"field 'Задание {number}' is described as {field.description!r}, "
                 f"not by its sample {SAMPLES[number]!r}")

    marks = by_exercise(window, pyatspi.ROLE_IMAGE, "image")
    for number, mark in marks.items():
        if mark.name != f"Задание {number}" or mark.description:
            fail(f"mark of exercise {number} says {mark.name!r}, {mark.description!r} "
                 "before any check")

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

    def expect(states, line, said):
        """None when the marks and the result line say states and line, each of them told
        its last change with an event carrying that value, and the program announced said
        once; else what is wrong."""
        for number, mark in marks.items():
            want = f"Задание {number}" + SAID[states[number - 1]]
            if mark.name != want or mark.description:
                return f"mark {number} says {mark.name!r}, {mark.description!r}, not {want!r}"
            told = [c for c in changes
                    if c[0] == "object:property-change:accessible-name" and c[1] == mark]
            if not told or told[-1][2] != want:
                return f"mark {number} told {[c[2] for c in told]}, not ending in {want!r}"
        if result_line.name != line:
            return f"the result line reads {result_line.name!r}, not {line!r}"
        told = [c for c in changes
                if c[0] == "object:property-change:accessible-name" and c[1] == result_line]
        if not told or told[-1][2] != line:
            return f"the result line told {[c[2] for c in told]}, not ending in {line!r}"
        if announced != [said]:
            return f"the program announced {announced}, not [{said!r}]"
        return None

    # Nothing in the window is a notification: reviewing it never comes across one.
    notifications = [obj for obj in descendants(window) if obj.getRole() == pyatspi.ROLE_NOTIFICATION]
    if notifications:
        fail(f"the window holds notifications {[obj.name for obj in notifications]}")

    print("fields and marks named", flush=True)
    del changes[:]
    del announced[:]
    step("check")
    wait_until("the marks after the check", lambda: expect(expected_marks, message, announcement))
    print("marks after the check: " + ", ".join(marks[n].name for n in sorted(marks)), flush=True)
    print("announced: " + announced[0], flush=True)

    del changes[:]
    del announced[:]
    step("reset")
    wait_until("the marks after the reset", lambda: expect("-------", "", RESET_ANNOUNCEMENT))
    print("announced: " + announced[0], flush=True)

    # Tab from "Сброс" through the empty fields into the two that hold text (exercises 3
    # and 5): each field is told to have the focus, and nothing of the selection of its
    # whole text that it makes on taking it, which a screen reader reads as it hears of the
    # focus; no field tells of its selection while it has not the focus, as the field left
    # behind drops its selection.
    told = []

    def on_focus_or_text(event):
        told.append((event.type, event.source, event.detail1))

    pyatspi.Registry.registerEventListener(
        on_focus_or_text, "object:state-changed:focused", "object:text-selection-changed",
        "object:text-caret-moved")
    step("tab")

    def focused_in(number):
        if any(kind.startswith("object:state-changed:focused") and source == fields[number]
               and detail for kind, source, detail in told):
            return None
        return f"no focus told for the field of exercise {number}"
    wait_until("Tab into the field of exercise 5", lambda: focused_in(5))
    # Asked after the focus: the answer comes after whatever the program sent with it.
    edit7 = fields[5].queryText()
    selection = [edit7.getSelection(i) for i in range(edit7.getNSelections())]
    pump(0.2)
    if focused_in(3):
        fail(focused_in(3))
    text_told = [(kind, source.name) for kind, source, _ in told if kind.startswith("object:text")]
    if text_told:
        fail(f"told on Tab: {text_told}")
    if selection != [(0, edit7.characterCount)] or edit7.caretOffset != edit7.characterCount:
        fail(f"field 'Задание 5' selects {selection} with the caret at {edit7.caretOffset}, "
             f"not its whole text of {edit7.characterCount} characters")
    if fields[3].queryText().getNSelections() != 0:
        fail("field 'Задание 3' still selects text after the focus left it")
    print("Tab: the fields of exercises 3 and 5 told their focus, and nothing of their selections",
          flush=True)

    step("about")

    def about_window():
        app = window.getApplication()
        dialogs = [w for w in app if w is not None and w.name == "О программе"]
        if len(dialogs) != 1:
            return None
        return dialogs[0]

    about = None

    def about_problem():
        nonlocal about
        about = about_window()
        if about is None:
            return "no window 'О программе' in the program's tree"
        if about.getRole() != pyatspi.ROLE_DIALOG:
            return f"the About window is a {about.getRoleName()!r}, not a dialog"
        return None
    wait_until("the About window", about_problem)
    memos = [obj for obj in descendants(about) if obj.getRole() == pyatspi.ROLE_TEXT]
    if [memo.name for memo in memos] != ["Описание программы"]:
        fail(f"the About window's text boxes are named {[memo.name for memo in memos]}, "
             "not ['Описание программы']")
    if not memos[0].getState().contains(pyatspi.STATE_FOCUSED):
        fail("the memo has not the focus")
    print(f"About window: {about.getRoleName()} {about.name!r}, memo {memos[0].name!r}", flush=True)
    print("done", flush=True)


if __name__ == "__main__":  # atspi_actions.py shares its helpers
    main()
