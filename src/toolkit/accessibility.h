// What screen readers are told beyond what Qt's widgets tell them on their own: short
// announcements that nothing on screen shows, and windows that read as dialogs.
//
// An announcement comes from an object of the window's that screen readers know as a
// notification and that no review reaches: it has no place on screen and is not among the
// window's controls. On Linux (AT-SPI) it shows itself with the text as its name, which
// Orca speaks at once; on Windows a UI Automation notification event carries the text.
// Without a screen reader nothing of it exists.
#pragma once

class QString;
class QWidget;

void announce(QWidget *window, const QString &text);

// Screen readers hear that a control has the focus before what it does on taking it, and
// nothing of the selection a field drops on losing it. Qt's line edit selects its text on
// Tab inside its focus-in handler, which runs before Qt tells of the focus, and drops the
// selection while screen readers still take it for focused: Orca then reads a field's text
// before naming the field, and says the field left behind is no longer selected. The text
// and caret events that come early are told right after the focus, as in native edit
// controls; what the screen reader sees on screen and the caret stay Qt's. Called once,
// before the first window shows.
void tellFocusFirst();

// Screen readers take the window for a dialog, named by its title. A plain window that is
// not a main window reads as a filler, with no role a screen reader names.
void readAsDialog(QWidget *window);
