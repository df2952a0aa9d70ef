// Applies the layout settings listed in design.h to a freshly built window.
#include "toolkit/design.h"

#include "toolkit/firstshow.h"
#include "toolkit/placement.h"
#include "toolkit/scheme.h"
#include "toolkit/textbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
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

void applyTextBox(QTextEdit *edit)
{
    QTextDocument *document = edit->document();
    const QVariant margin = edit->property("textMargin");
    if (margin.isValid())
        document->setDocumentMargin(margin.toInt());
    // In the document's default option, so that lines typed later are centred too.
    if (edit->property("lineAlignment").toString() == QLatin1String("center")) {
        QTextOption option = document->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        document->setDefaultTextOption(option);
    }
    setUpTextBox(edit);
}

void applyLabel(QLabel *label)
{
    const QVariant autoSize = label->property("autoSize");
    if (!autoSize.isValid() || autoSize.toBool())
        fitToTextWhenShown(label);
    // Installed after the sizing, so that it runs first on the first show (an object's
    // last filter sees an event first), and the label is sized with its picture.
    const QString path = label->property("picture").toString();
    if (!path.isEmpty())
        showPictureWhenShown(label, path);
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
    followScheme(form);
    for (QWidget *widget : widgets) {
        if (auto *label = qobject_cast<QLabel *>(widget))
            applyLabel(label);
        else if (auto *edit = qobject_cast<QTextEdit *>(widget))
            applyTextBox(edit);
        // A field opens showing the start of its text, not its end.
        else if (auto *field = qobject_cast<QLineEdit *>(widget))
            field->setCursorPosition(0);
    }

    // accessibleRole is read by our interfaces' factory itself, whenever a screen reader asks.
    applyBorderStyle(form);
    const QVariant screenPos = form->property("screenPos");
    if (screenPos.isValid())
        placeAtDesignedCorner(form, screenPos.toPoint());
}
