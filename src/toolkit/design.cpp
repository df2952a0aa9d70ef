// Applies the layout settings listed in design.h to a freshly built window.
#include "toolkit/design.h"

#include "toolkit/colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cmath>

namespace {

constexpr qreal designDpi = 96.0;

void usePixelFont(QWidget *widget)
{
    if (!widget->testAttribute(Qt::WA_SetFont))
        return;
    QFont font = widget->font();
    if (font.pointSizeF() <= 0)
        return;
    font.setPixelSize(int(std::lround(font.pointSizeF() * designDpi / 72.0)));
    widget->setFont(font);
}

void applyColors(QWidget *widget)
{
    const QColor background = colorByName(widget->property("color").toString());
    const QColor text = colorByName(widget->property("fontColor").toString());
    if (!background.isValid() && !text.isValid())
        return;
    QPalette palette = widget->palette();
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        widget->setAutoFillBackground(true);
    }
    if (text.isValid())
        palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

void applyAutoSize(QWidget *widget)
{
    auto *label = qobject_cast<QLabel *>(widget);
    if (!label)
        return;
    const QVariant autoSize = label->property("autoSize");
    if (autoSize.isValid() && !autoSize.toBool())
        return;
    label->resize(label->sizeHint());
}

void applyBorderStyle(QWidget *form)
{
    if (form->property("borderStyle").toString() != QLatin1String("toolWindow"))
        return;
    form->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint);
    form->setFixedSize(form->size());
}

} // namespace

void applyDesign(QWidget *form)
{
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    widgets.prepend(form);

    // Parents come before their children, so fonts are settled before labels measure.
    for (QWidget *widget : widgets)
        usePixelFont(widget);
    for (QWidget *widget : widgets) {
        applyColors(widget);
        applyAutoSize(widget);
        // A field opens showing the start of its text, not its end.
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setCursorPosition(0);
    }

    applyBorderStyle(form);
    const QVariant screenPos = form->property("screenPos");
    if (screenPos.isValid())
        form->move(screenPos.toPoint());
}
