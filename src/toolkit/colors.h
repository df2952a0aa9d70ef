// Named colours of the layouts: the desktop's system colours and a few fixed ones.
#pragma once

#include <QColor>
#include <QString>

// Background of tooltips in the desktop's colour scheme; our windows wear it.
QColor clInfoBk();
// The scheme's text colour for clInfoBk: what tooltips write in.
QColor clInfoText();
// The desktop's own colour (see colors.cpp for how it is found).
QColor clBackground();
// Whether the user runs a contrast theme, in which programs write text only in the
// theme's own colours (Windows' high contrast setting; other desktops have no such rule).
bool highContrast();

inline const QColor clGreen{0, 128, 0};
inline const QColor clRed{255, 0, 0};
inline const QColor clBlue{0, 0, 255};

// Resolves a colour named in a layout ("clInfoBk", "clGreen", ...); invalid if unknown.
QColor colorByName(const QString &name);
// The name of the system colour that color is now, or an empty string: what a drawing
// keeps so that it can follow the scheme.
QString systemColorName(const QColor &color);

// Contrast of two colours as the accessibility guidelines define it, from 1 to 21.
qreal contrastRatio(const QColor &a, const QColor &b);
// color itself if it stands out from background by ratio, else the shade of its hue
// nearest to it in lightness that does: green stays green on black, only lighter.
QColor readableOn(const QColor &color, const QColor &background, qreal ratio);
