#!/usr/bin/python3
"""Opens the running program's About window through AT-SPI, for a compositor that gives the
tests no input devices (headless weston): DoAction "Press" on the menu item «О программе».
Prints "open" once the About window is in the accessibility tree.

Usage: wayland_open_about.py PID
"""

import sys

import pyatspi

from atspi_client import fail, wait_for_window, wait_until
from atspi_tree import descendants


def main():
    if len(sys.argv) != 2:
        fail("usage: wayland_open_about.py PID")
    window = wait_for_window(int(sys.argv[1]))
    items = [obj for obj in descendants(window)
             if obj.getRole() == pyatspi.ROLE_MENU_ITEM and obj.name == "О программе"]
    if len(items) != 1:
        fail(f"{len(items)} menu items named «О программе», not one")
    action = items[0].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names or not action.doAction(names.index("Press")):
        fail(f"the menu item could not be pressed (its actions: {names})")
    app = window.getApplication()

    def about_problem():
        if any(w is not None and w.name == "О программе" for w in app):
            return None
        return "no window «О программе»"

    wait_until("the About window", about_problem)
    print("open", flush=True)


if __name__ == "__main__":
    main()
