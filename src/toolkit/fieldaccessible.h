// A field's (QLineEdit's) accessible interface: Qt's own answers, with each character where
// the field draws it and the caret's box after the last one.
#pragma once

class QAccessibleInterface;
class QLineEdit;

// Made by the factory (accessiblefactory.h); Qt's cache of interfaces owns it.
QAccessibleInterface *newFieldAccessible(QLineEdit *edit);
