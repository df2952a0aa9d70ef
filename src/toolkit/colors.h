// Named colours of the layouts: the desktop's system colours and a few fixed ones.
#pragma once

#include <QColor>
#include <QString>

// Background of tooltips in the desktop's colour scheme; our windows wear it.
QColor clInfoBk();
// The desktop's own colour (see colors.cpp for how it is found).
QColor clBackground();

inline const QColor clGreen{0, 128, 0};
inline const QColor clRed{255, 0, 0};
inline const QColor clBlue{0, 0, 255};

// Resolves a colour named in a layout ("clInfoBk", "clGreen", ...); invalid if unknown.
QColor colorByName(const QString &name);
