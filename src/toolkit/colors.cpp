// System colours: Windows says them itself; elsewhere they come from the application
// palette, which Qt fills from the desktop's scheme.
#include "toolkit/colors.h"

#ifdef Q_OS_WIN
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <QApplication>
#include <QPalette>
#endif

#include <algorithm>
#include <cmath>

#ifdef Q_OS_WIN

namespace {

QColor systemColor(int index)
{
    const COLORREF color = GetSysColor(index);
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

} // namespace

QColor clInfoBk()
{
    return systemColor(COLOR_INFOBK);
}

QColor clInfoText()
{
    return systemColor(COLOR_INFOTEXT);
}

QColor clBackground()
{
    return systemColor(COLOR_BACKGROUND);
}

bool highContrast()
{
    HIGHCONTRASTW setting{};
    setting.cbSize = sizeof(setting);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(setting), &setting, 0)
           && (setting.dwFlags & HCF_HIGHCONTRASTON);
}

#else

QColor clInfoBk()
{
    return QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
}

QColor clInfoText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::ToolTipText);
}

QColor clBackground()
{
    // Neither X11 nor Qt tell an application the colour of the desktop behind the
    // windows, and reading the desktop's own settings files is out of bounds for us.
    // The scheme's highlight colour is its accent, the nearest thing it offers.
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

bool highContrast()
{
    return false;
}

#endif

QColor colorByName(const QString &name)
{
    if (name == QLatin1String("clInfoBk"))
        return clInfoBk();
    if (name == QLatin1String("clInfoText"))
        return clInfoText();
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

QString systemColorName(const QColor &color)
{
    if (color == clInfoBk())
        return QStringLiteral("clInfoBk");
    if (color == clInfoText())
        return QStringLiteral("clInfoText");
    if (color == clBackground())
        return QStringLiteral("clBackground");
    return {};
}

namespace {

qreal luminance(const QColor &color)
{
    const auto linear = [](qreal channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF())
           + 0.0722 * linear(color.blueF());
}

// A shade as the screen will show it, in 8 bits a channel: rounding may cost contrast.
QColor shade(float hue, float saturation, float lightness)
{
    const QColor rgb = QColor::fromHslF(hue, saturation, lightness).toRgb();
    return QColor(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace

qreal contrastRatio(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &color, const QColor &background, qreal ratio)
{
    if (contrastRatio(color, background) >= ratio)
        return color;
    float hue, saturation, lightness;
    color.getHslF(&hue, &saturation, &lightness);
    // Contrast first falls, then rises on the way past the background's lightness, so
    // each direction is walked from the colour outwards; black or white always reaches
    // 4.5:1, so one direction always ends in a shade that does.
    constexpr int steps = 1024;
    QColor nearest;
    int nearestDistance = steps + 1;
    for (const int direction : {-1, 1}) {
        for (int step = 1; step <= steps && step < nearestDistance; ++step) {
            const float tried = lightness + direction * float(step) / steps;
            if (tried < 0 || tried > 1)
                break;
            const QColor candidate = shade(hue, saturation, tried);
            if (contrastRatio(candidate, background) >= ratio) {
                nearest = candidate;
                nearestDistance = step;
                break;
            }
        }
    }
    if (nearest.isValid())
        return nearest;
    return contrastRatio(Qt::black, background) > contrastRatio(Qt::white, background)
               ? QColor(Qt::black)
               : QColor(Qt::white);
}
