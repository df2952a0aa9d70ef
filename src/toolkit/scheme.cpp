// The layouts' colours resolved from the scheme of now, and the watch on the scheme.
#include "toolkit/scheme.h"

#include "toolkit/colors.h"
#include "toolkit/contrast.h"

#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QWidget>

#include <optional>

namespace {

// Text in a colour of the design stands out this much from what it is written on, unless
// the layout asks for another ratio (a large title needs less).
constexpr qreal textContrast = 4.5;

std::optional<TColor> background(const QWidget *widget)
{
    return colorByName(widget->property("color").toString());
}

// The scheme's own text colour for a ground: over clInfoBk, clInfoText, the colour
// tooltips write in, not the window text, which is meant for another ground and in dark
// schemes vanishes on this one. Nothing for any other ground.
std::optional<QColor> textOver(const std::optional<TColor> &ground)
{
    if (ground == TColor(TColor::InfoBk))
        return clInfoText();
    return std::nullopt;
}

// A colour of the layout is resolved anew each time the scheme changes, from a palette
// that has forgotten what the last scheme set, so that the control inherits the rest.
void applyColors(QWidget *widget)
{
    const std::optional<TColor> ground = background(widget);
    const std::optional<TColor> fontColor = colorByName(widget->property("fontColor").toString());
    if (!ground && !fontColor)
        return;
    widget->setPalette(QPalette());
    QPalette palette = widget->palette();
    if (ground) {
        palette.setColor(QPalette::Window, ground->rgb());
        widget->setAutoFillBackground(true);
        if (const std::optional<QColor> text = textOver(ground))
            palette.setColor(QPalette::WindowText, *text);
    }
    if (fontColor) {
        // Labels draw with WindowText over the window, text boxes with Text on Base.
        const bool label = qobject_cast<QLabel *>(widget) != nullptr;
        const QColor onGround = palette.color(label ? QPalette::Window : QPalette::Base);
        const QVariant ratio = widget->property("minContrast");
        QColor text;
        // A contrast theme allows text in its own colours only: the control keeps them.
        if (highContrast())
            text = palette.color(label ? QPalette::WindowText : QPalette::Text);
        else
            text = readableOn(fontColor->rgb(), onGround,
                              ratio.isValid() ? ratio.toReal() : textContrast);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
    }
    widget->setPalette(palette);
}

// Qt's styles write a menu bar's items in the button text colour, and Fusion draws them on
// the window's colour: over a window in the tooltip colour they take its text colour too.
void applyMenuBarColors(QWidget *form)
{
    const std::optional<QColor> text = textOver(background(form));
    if (!text)
        return;
    for (QMenuBar *bar : form->findChildren<QMenuBar *>()) {
        bar->setPalette(QPalette());
        QPalette palette = bar->palette();
        palette.setColor(QPalette::ButtonText, *text);
        bar->setPalette(palette);
    }
}

void applyColorsToAll(QWidget *form)
{
    // Parents first: a child resolves its colours against its parent's new ones.
    applyColors(form);
    for (QWidget *widget : form->findChildren<QWidget *>())
        applyColors(widget);
    applyMenuBarColors(form);
}

// Follows the desktop when its colour scheme changes while the program runs: Qt gives the
// application a new palette, or tells a shown window that the theme changed (on Windows
// also when only the tooltip colour, which the palette does not carry, is new).
class FollowScheme : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange
            || event->type() == QEvent::ThemeChange)
            applyColorsToAll(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

void followScheme(QWidget *form)
{
    applyColorsToAll(form);
    form->installEventFilter(new FollowScheme(form));
}
