"""What both AT-SPI clients of the tests look up on the bus: the program's window and every
accessible below a node."""

import pyatspi


def descendants(root):
    for child in root:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find_window(pid):
    app = find_app(pid)
    for window in app or []:
        if window is not None and window.name == "Набориум":
            return window
    return None
