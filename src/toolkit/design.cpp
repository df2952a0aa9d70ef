// Applies the layout settings listed in design.h to a freshly built window.
#include "toolkit/design.h"

#include "toolkit/colors.h"
#include "toolkit/firstshow.h"
#include "toolkit/placement.h"
#include "toolkit/scheme.h"
#include "toolkit/textbox.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr qreal designDpi = 96.0;

// The words a layout may give for a setting that takes one.
const QLatin1String toolWindow("toolWindow");
const QLatin1String centred("center");
const QLatin1String dialogRole("dialog");

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isWord(const QVariant &value, QLatin1String word)
{
    return isText(value) && value.toString() == word;
}

// Contrast ratios run from 1 (the same colour) to 21 (black on white).
bool isContrast(const QVariant &value)
{
    bool number = false;
    const qreal ratio = value.toReal(&number);
    return number && ratio >= 1 && ratio <= 21;
}

bool isMargin(const QVariant &value)
{
    bool number = false;
    return value.toInt(&number) >= 0 && number;
}

// The settings of the list in design.h, each with the values the toolkit knows for it.
struct Setting
{
    const char *name;
    bool (*known)(const QVariant &value);
};

const Setting settings[] = {
        {"screenPos", [](const QVariant &value) { return value.typeId() == QMetaType::QPoint; }},
        {"color",
         [](const QVariant &value) { return isText(value) && colorByName(value.toString()); }},
        {"fontColor",
         [](const QVariant &value) { return isText(value) && colorByName(value.toString()); }},
        {"minContrast", isContrast},
        {"autoSize", [](const QVariant &value) { return value.typeId() == QMetaType::Bool; }},
        {"borderStyle", [](const QVariant &value) { return isWord(value, toolWindow); }},
        {"lineAlignment", [](const QVariant &value) { return isWord(value, centred); }},
        {"textMargin", isMargin},
        {"picture",
         [](const QVariant &value) { return isText(value) && QFile::exists(value.toString()); }},
        {"accessibleRole", [](const QVariant &value) { return isWord(value, dialogRole); }},
};

QString shown(const QVariant &value)
{
    if (value.canConvert<QString>())
        return u'"' + value.toString() + u'"';
    return QStringLiteral("(a %1)").arg(QString::fromLatin1(value.metaType().name()));
}

void warn(const char *layoutFile, const QWidget *widget, const QString &what)
{
    const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className())
                                 : widget->objectName();
    qWarning("%s: %s: %s, ignored", layoutFile, qUtf8Printable(name), qUtf8Printable(what));
}

// Warns of every setting the widget's layout gives that the toolkit does not know, and of
// every value it does not know, and takes such a setting away, so that no reader acts on it.
// Qt keeps dynamic properties of its own under names that begin with "_q_".
void checkSettings(const char *layoutFile, QWidget *widget)
{
    for (const QByteArray &name : widget->dynamicPropertyNames()) {
        if (name.startsWith("_q_"))
            continue;
        const Setting *setting = std::find_if(std::begin(settings), std::end(settings),
                                              [&](const Setting &s) { return name == s.name; });
        const QVariant value = widget->property(name);
        if (setting == std::end(settings))
            warn(layoutFile, widget,
                 QStringLiteral("unknown setting \"%1\"").arg(QString::fromLatin1(name)));
        else if (!setting->known(value))
            warn(layoutFile, widget,
                 QStringLiteral("unknown %1 %2").arg(QString::fromLatin1(name), shown(value)));
        else
            continue;
        widget->setProperty(name, QVariant());
    }
}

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
    if (edit->property("lineAlignment").toString() == centred) {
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
    if (form->property("borderStyle").toString() != toolWindow)
        return;
    form->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint);
    form->setFixedSize(form->size());
}

} // namespace

void applyDesign(QWidget *form, const char *layoutFile)
{
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    widgets.prepend(form);
    for (QWidget *widget : widgets)
        checkSettings(layoutFile, widget);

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
