// Windows' system caret at the text cursor of the field that has the focus. Magnifiers and
// screen readers on Windows follow the caret that the program's thread holds (what
// GetGUIThreadInfo reports) as the text cursor; Qt's widgets draw their own cursor and keep
// none where it is drawn. Elsewhere nothing of this exists.
#pragma once

// From the first window on: while a line edit has the focus, the thread's caret is where the
// field draws its cursor, in the window's pixels, as high as the line and as wide as the
// cursor, and moves with it as it is drawn (typing, a paste, Home, End, a selection, the text
// scrolling); it shows nothing itself. Once the focus is elsewhere the caret is destroyed.
// Called once, before the first window shows; later calls do nothing.
void followFieldsWithSystemCaret();
