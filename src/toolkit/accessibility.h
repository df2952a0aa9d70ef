// What screen readers are told beyond what Qt's widgets tell them on their own: short
// announcements that nothing on screen shows, and windows that read as dialogs; and the
// order in which they hear of the focus.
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

// Screen readers hear that a control has taken the focus before anything of its text, and
// nothing of the selections of controls without the focus. Qt's line edit selects its
// text on Tab in its focus-in handler, which runs before Qt tells of the focus, and drops
// the selection on leaving while screen readers still take it for focused: Orca read a
// field's text before naming the field, and told of the selection the field left behind.
// The selection and caret events of a control taking the focus, sent before its focus is
// told, are not passed on: a screen reader reads both when it hears of the focus. What the
// controls show, their caret and selection, stays Qt's. Called once, before the first
// window shows.
void tellFocusFirst();

// Assistive technology learns where each character of a field lies as the field shows it,
// scrolled: a magnifier follows the caret there. Qt's own interface for the line edit
// places the characters as if the text never scrolled, so once a field's text is wider
// than the field, the caret it reports lies beyond the field's right edge. Everything
// else a screen reader hears of a field stays as Qt's. Called once, before the first
// window shows.
void placeFieldCharactersAsShown();

// Screen readers take the window for a dialog, named by its title. A plain window that is
// not a main window reads as a filler, with no role a screen reader names.
void readAsDialog(QWidget *window);
