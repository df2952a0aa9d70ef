// Where a field (QLineEdit) draws its text cursor, found from what the field tells of it.
#pragma once

// A field tells of its cursor only through its input-method rectangle
// (Qt::ImCursorRectangle), which Qt's line edit widens for the input methods: it begins this
// many pixels left of where the field draws its cursor, and is one line high and a pixel
// more.
constexpr int fieldCursorInset = 5;
