// System colours come from the application palette, which Qt fills from the desktop's scheme.
#include "toolkit/colors.h"

#include <QApplication>
#include <QPalette>

QColor clInfoBk()
{
    return QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
}

QColor clBackground()
{
    // Neither X11 nor Qt tell an application the colour of the desktop behind the
    // windows, and reading the desktop's own settings files is out of bounds for us.
    // The scheme's highlight colour is its accent, the nearest thing it offers.
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor colorByName(const QString &name)
{
    if (name == QLatin1String("clInfoBk"))
        return clInfoBk();
    if (name == QLatin1String("clBackground"))
        return clBackground();
    if (name == QLatin1String("clGreen"))
        return clGreen;
    if (name == QLatin1String("clRed"))
        return clRed;
    if (name == QLatin1String("clBlue"))
        return clBlue;
    return {};
}
