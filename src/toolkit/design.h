// Settings a layout carries that Qt's own widget properties cannot express.
//
// A layout marks them as dynamic properties (stdset="0"):
//   screenPos     (QPoint)  where the window's outer top-left corner goes on screen, as
//                           far as the screen allows (placement.h);
//   color         (string)  background colour by name, e.g. "clInfoBk" (scheme.h);
//   fontColor     (string)  text colour by name, e.g. "clGreen", kept readable on the
//                           control's ground in every colour scheme (scheme.h);
//   minContrast   (double)  the contrast that text must keep there, 4.5 unless given;
//   autoSize      (bool)    labels size themselves to their text unless this is false,
//                           when they are first shown;
//   borderStyle   (string)  "toolWindow": small title bar, close button only, fixed size;
//   lineAlignment (string)  "center": a multi-line text box centres every line;
//   textMargin    (int)     a multi-line text box's space between its border and its text;
//   picture       (string)  a label's picture, a resource path, decoded when the label is
//                           first shown;
//   accessibleRole (string) "dialog": screen readers take the window for a dialog
//                           (accessiblefactory.h).
// Each setting goes to the file of its concern: the colours to scheme.h, the text boxes'
// behaviour to textbox.h, what waits for a label's first show to firstshow.h, the corner to
// placement.h, the role to accessiblefactory.h.
// A setting not in this list, or a value of one that the toolkit does not know (a colour
// that has no such name, a window kind other than "toolWindow"), is a warning (qWarning)
// that names the layout's file, the control, the setting and the value; the setting is
// then ignored, as if the layout did not give it.
// Fonts in a layout are given in points at 96 dpi and are turned into pixel sizes,
// so that text keeps its designed size in pixels on every screen.
#pragma once

class QWidget;

// layoutFile: the file the window was built from, as the warnings name it ("unit1.ui").
void applyDesign(QWidget *form, const char *layoutFile);
