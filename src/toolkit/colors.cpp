// System colours: Windows says them itself; elsewhere they come from the application
// palette, which Qt fills from the desktop's scheme. And the colours the layouts name.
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

QColor TColor::rgb() const
{
    if (!m_system)
        return m_fixed;
    switch (*m_system) {
    case InfoBk:
        return clInfoBk();
    case InfoText:
        return clInfoText();
    case Background:
        return clBackground();
    }
    return {};
}

std::optional<TColor> colorByName(const QString &name)
{
    if (name == QLatin1String("clInfoBk"))
        return TColor::InfoBk;
    if (name == QLatin1String("clInfoText"))
        return TColor::InfoText;
    if (name == QLatin1String("clBackground"))
        return TColor::Background;
    if (name == QLatin1String("clGreen"))
        return clGreen;
    if (name == QLatin1String("clRed"))
        return clRed;
    if (name == QLatin1String("clBlue"))
        return clBlue;
    return std::nullopt;
}
