// The layouts' colours in the desktop's colour scheme, applied when a window is built and
// again whenever the scheme changes while the program runs.
//
// A control's layout may name its background (color) and its text colour (fontColor, kept
// readable on the control's ground, minContrast) (design.h). Over a ground in the tooltip
// colour, clInfoBk, labels and the menu bar write in the scheme's partner of it, clInfoText.
// A picture control redraws its marks in the new colours on its own when the window's
// palette changes (image.h).
#pragma once

class QWidget;

// Applies the colours the layout names to the window and its controls, and follows the
// scheme from then on.
void followScheme(QWidget *form);
