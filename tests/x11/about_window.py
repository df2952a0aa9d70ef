#!/usr/bin/python3
"""Waits until the running program's About window shows (open) or no longer shows (closed),
as the accessibility tree tells it: a window named «О программе» in the showing state. With
"closed", waits too until the exercise window is active again, as it is once the keyboard
is back there.

Usage: about_window.py PID open|closed
"""

import sys

import pyatspi

from atspi_client import fail, wait_for_window, wait_until


def showing(window):
    return window is not None and window.getState().contains(pyatspi.STATE_SHOWING)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("open", "closed"):
        fail("usage: about_window.py PID open|closed")
    want = sys.argv[2]
    window = wait_for_window(int(sys.argv[1]))
    app = window.getApplication()

    def problem():
        about = [w for w in app if w is not None and w.name == "О программе" and showing(w)]
        if want == "open":
            return None if about else "no window «О программе» shows"
        if about:
            return "the window «О программе» still shows"
        if not window.getState().contains(pyatspi.STATE_ACTIVE):
            return "the exercise window is not active"
        return None

    wait_until(f"the About window {want}", problem)
    print(want, flush=True)


if __name__ == "__main__":
    main()
