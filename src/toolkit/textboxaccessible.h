// A text box's (QTextEdit's) accessible interface: Qt's own answers, with the caret's box
// after the last character.
#pragma once

class QAccessibleInterface;
class QTextEdit;

// Made by the factory (accessiblefactory.h); Qt's cache of interfaces owns it.
QAccessibleInterface *newTextBoxAccessible(QTextEdit *edit);
