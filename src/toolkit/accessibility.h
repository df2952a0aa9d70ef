// What screen readers are told beyond what Qt's widgets tell them on their own: short
// announcements that nothing on screen shows, the characters of a field where it draws
// them, the caret's box after a text's end, the roles the layouts give, and the order in
// which they hear of the focus.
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
// the selection on leaving while screen readers still take it for focused: told as Qt
// tells them, Orca reads a field's text before naming the field, and tells of the
// selection the field leaves behind. The selection and caret events of a control taking
// the focus, sent before its focus is told, are not passed on: a screen reader reads both
// when it hears of the focus. What the controls show, their caret and selection, stays
// Qt's. Called once, before the first window shows.
void tellFocusFirst();

// Our own interfaces where Qt's would tell assistive technology too little or the wrong
// thing. A field: everything a screen reader hears of it stays as Qt's, but each character
// lies where the field draws it, scrolled, so that a magnifier follows the caret there (Qt's
// own interface places the characters as if the text never scrolled, so once a field's text
// is wider than the field, its caret lies beyond the field's right edge). After the last
// character of a field or a text box (QTextEdit), where the caret stands as the pupil
// types, the box is the caret's; Qt's has none there. A text box answers all else as Qt's
// own interface does. A picture control
// (TImage) reads as an image, and a window whose layout sets accessibleRole to "dialog"
// (design.h) as a dialog, named by its title. Called once, by TApplication::Initialize, before
// the first window is made: a window's layout names its controls, and naming a control makes
// its interface, which Qt then keeps.
void useOwnAccessibleInterfaces();
