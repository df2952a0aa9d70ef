// Colours as the layouts and the drawing code name them: the desktop's system colours, which
// change with its scheme, and a few fixed ones.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

// A colour that says what it is: one of the system colours, by which one, or a fixed colour.
// Two colours are the same when they are the same system colour or the same fixed colour, so
// a fixed colour that happens to look like today's tooltip colour is still a fixed colour.
class TColor
{
public:
    enum System { InfoBk, InfoText, Background };

    TColor(System system)
        : m_system(system)
    { }
    TColor(const QColor &fixed)
        : m_fixed(fixed)
    { }
    TColor(Qt::GlobalColor fixed)
        : m_fixed(fixed)
    { }

    bool isSystem() const { return m_system.has_value(); }
    // The colour as the screen shows it now: a system colour as the scheme has it today.
    QColor rgb() const;

    friend bool operator==(const TColor &a, const TColor &b)
    {
        return a.m_system == b.m_system && (a.m_system || a.m_fixed == b.m_fixed);
    }
    friend bool operator!=(const TColor &a, const TColor &b) { return !(a == b); }

private:
    std::optional<System> m_system;
    QColor m_fixed;
};

// The system colours as the scheme has them now.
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

// A colour named in a layout ("clInfoBk", "clGreen", ...); nothing if the name is unknown.
std::optional<TColor> colorByName(const QString &name);
