// How far two colours stand apart: relative luminance as the accessibility guidelines
// define it, and the walk along a hue's lightness to a shade that stands out enough.
#include "toolkit/contrast.h"

#include <algorithm>
#include <cmath>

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
