// Which objects assistive technology knows through interfaces of our own instead of Qt's:
// the fields, the text boxes, the pictures, the dialogs and the menu bar's items.
#pragma once

// Our own interfaces where Qt's would tell assistive technology too little or the wrong
// thing. A field: everything a screen reader hears of it stays as Qt's, but each character
// lies where the field draws it, scrolled, so that a magnifier follows the caret there (Qt's
// own interface places the characters as if the text never scrolled, so once a field's text
// is wider than the field, its caret lies beyond the field's right edge). After the last
// character of a field or a text box (QTextEdit), where the caret stands as the pupil
// types, the box is the caret's; Qt's has none there. A text box answers all else as Qt's
// own interface does. A picture control
// (TImage) reads as an image, and a window whose layout sets accessibleRole to "dialog"
// (design.h) as a dialog, named by its title. A menu bar's item reads as Qt's, but its
// command, activated through the interface, runs once the call has returned, so that a modal
// window it opens keeps no caller waiting (buttons do so in Qt already: their press is a
// click 100 ms later). Called once, by TApplication::Initialize, before
// the first window is made: a window's layout names its controls, and naming a control makes
// its interface, which Qt then keeps.
void useOwnAccessibleInterfaces();
