#!/usr/bin/python3
"""An AT-SPI client that presses the running program's controls through their actions, as
switch access, voice control and Orca do: AT-SPI's DoAction, a call that waits for its reply.

Usage: atspi_actions.py PID

It talks with the test script over stdin and stdout, one line each way per step:
  it calls DoAction on the menu item «О программе», which must reply, with success, within
  1 second (today the About window's modal loop runs after the reply, not inside the call);
  then waits for the About window, a dialog with its memo focused, prints "ready modal" and
  waits for a line (the script checks that the window manager holds the window modal, clicks
  «Проверить» behind it and closes it meanwhile); it checks that the result line is still
  empty, so the click did nothing; then calls DoAction on «Проверить», which must reply
  within 1 second too, waits for the result line to show the grade, and prints "done".
  Any mismatch ends it with a message on stderr and exit status 1.
"""

import sys
import time

import pyatspi
from gi.repository import Atspi

from atspi_client import fail, pump, step, wait_for_window, wait_until
from atspi_tree import descendants

# What a caller may wait for a reply.
REPLY_SECONDS = 1.0
# How long this client waits before it gives a call up: long enough for a slow reply to be
# measured, not cut off. A call that waits for the About window to close never replies.
CALL_SECONDS = 5
GRADE = "Ты не выполнил задания. Попробуй еще"


def the_one(window, role, name):
    found = [obj for obj in descendants(window) if obj.getRole() == role and obj.name == name]
    if len(found) != 1:
        fail(f"{len(found)} controls of role {Atspi.role_get_name(role)!r} are named "
             f"{name!r}, not one")
    return found[0]


def press(obj):
    """Calls DoAction for obj's press action and returns the seconds its reply took."""
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail(f"{obj.name!r} has the actions {names}, no Press")
    started = time.monotonic()
    try:
        done = action.doAction(names.index("Press"))
    except Exception as error:  # the call's time ran out, or the program is gone
        fail(f"DoAction on {obj.name!r} gave no reply in {CALL_SECONDS} s: {error}")
    took = time.monotonic() - started
    if not done:
        fail(f"DoAction on {obj.name!r} replied that it failed")
    if took > REPLY_SECONDS:
        fail(f"DoAction on {obj.name!r} replied after {took:.2f} s, not within {REPLY_SECONDS} s")
    print(f"DoAction on {obj.name!r} replied in {took:.3f} s", flush=True)
    return took


def main():
    if len(sys.argv) != 2:
        fail("usage: atspi_actions.py PID")
    pid = int(sys.argv[1])
    # No grace for a program just started: it has answered the tree by then.
    Atspi.set_timeout(CALL_SECONDS * 1000, -1)

    results = []

    def on_name(event):
        results.append((event.source, event.source.name))

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")

    window = wait_for_window(pid)
    item = the_one(window, pyatspi.ROLE_MENU_ITEM, "О программе")
    check = the_one(window, pyatspi.ROLE_PUSH_BUTTON, "Проверить")
    empty = [obj for obj in descendants(window) if obj.getRole() == pyatspi.ROLE_LABEL and not obj.name]
    if len(empty) != 1:
        fail(f"{len(empty)} empty labels at start; the result line should be the one")
    result_line = empty[0]

    press(item)
    app = window.getApplication()

    def about_problem():
        dialogs = [w for w in app if w is not None and w.name == "О программе"]
        if len(dialogs) != 1:
            return f"{len(dialogs)} windows 'О программе' in the program's tree"
        if dialogs[0].getRole() != pyatspi.ROLE_DIALOG:
            return f"the About window is a {dialogs[0].getRoleName()!r}, not a dialog"
        memos = [obj for obj in descendants(dialogs[0]) if obj.getRole() == pyatspi.ROLE_TEXT]
        if len(memos) != 1 or not memos[0].getState().contains(pyatspi.STATE_FOCUSED):
            return "the memo has not the focus"
        return None
    wait_until("the About window with its memo focused", about_problem)
    print("About window open, its memo focused", flush=True)

    step("modal")
    pump(0.2)
    if result_line.name or any(source == result_line for source, _ in results):
        fail(f"the click behind the About window reached the exercise window: the result line "
             f"reads {result_line.name!r}, told {[name for _, name in results]}")

    press(check)

    def graded():
        if result_line.name != GRADE:
            return f"the result line reads {result_line.name!r}, not {GRADE!r}"
        return None
    wait_until("the check's result", graded)
    print("the check's result: " + result_line.name, flush=True)
    print("done", flush=True)


main()
