// How far two colours stand apart, and the shade of a colour that stands out enough.
#pragma once

#include <QColor>

// Contrast of two colours as the accessibility guidelines define it, from 1 to 21.
qreal contrastRatio(const QColor &a, const QColor &b);
// color itself if it stands out from background by ratio, else the shade of its hue
// nearest to it in lightness that does: green stays green on black, only lighter.
QColor readableOn(const QColor &color, const QColor &background, qreal ratio);
