// Modal showing of a window: the rest of the program takes no input until it is hidden.
#pragma once

class QWidget;

// Shows the window application-modal and returns once it is hidden again (closing a
// window only hides it) or destroyed, or the program is ending.
void showModal(QWidget *form);

// The control that had the keyboard focus before the menu bar took it, for the keys that
// chose the menu item opening a modal window, has it again once the window closes. Qt's
// menu bar gives it back only if its window is active again by then, which on X11 it is
// not yet: the window manager activates it later, and the focus stayed on the menu bar.
// Called once, before the first window shows.
void keepFocusThroughMenus();
