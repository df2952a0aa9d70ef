// Applies the layout settings listed in design.h to a freshly built window.
#include "toolkit/design.h"

#include "toolkit/accessibility.h"
#include "toolkit/colors.h"
#include "toolkit/placement.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QWidget>

#include <cmath>
#include <functional>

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

// Text in a colour of the design stands out this much from what it is written on, unless
// the layout asks for another ratio (a large title needs less).
constexpr qreal textContrast = 4.5;

// A colour of the layout is resolved anew each time the scheme changes, from a palette
// that has forgotten what the last scheme set, so that the control inherits the rest.
void applyColors(QWidget *widget)
{
    const QString backgroundName = widget->property("color").toString();
    const QColor background = colorByName(backgroundName);
    QColor text = colorByName(widget->property("fontColor").toString());
    if (!background.isValid() && !text.isValid())
        return;
    widget->setPalette(QPalette());
    QPalette palette = widget->palette();
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        widget->setAutoFillBackground(true);
        // Labels write over this ground in the desktop's text colour: the scheme's own
        // partner of the tooltip colour, not its window text, which is meant for another
        // ground and in dark schemes vanishes on this one.
        if (backgroundName == QLatin1String("clInfoBk"))
            palette.setColor(QPalette::WindowText, clInfoText());
    }
    if (text.isValid()) {
        // Labels draw with WindowText over the window, text boxes with Text on Base.
        const bool label = qobject_cast<QLabel *>(widget) != nullptr;
        const QColor ground = palette.color(label ? QPalette::Window : QPalette::Base);
        const QVariant ratio = widget->property("minContrast");
        // A contrast theme allows text in its own colours only: the control keeps them.
        if (highContrast())
            text = palette.color(label ? QPalette::WindowText : QPalette::Text);
        else
            text = readableOn(text, ground, ratio.isValid() ? ratio.toReal() : textContrast);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
    }
    widget->setPalette(palette);
}

// Qt's styles write a menu bar's items in the button text colour, and Fusion draws them on
// the window's colour: over a window in the tooltip colour they take its text colour too.
void applyMenuBarColors(QWidget *form)
{
    if (form->property("color").toString() != QLatin1String("clInfoBk"))
        return;
    for (QMenuBar *bar : form->findChildren<QMenuBar *>()) {
        bar->setPalette(QPalette());
        QPalette palette = bar->palette();
        palette.setColor(QPalette::ButtonText, clInfoText());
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
        if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)
            applyColorsToAll(static_cast<QWidget *>(watched));
        return false;
    }
};

// QTextEdit types a tab when Tab finds no other control to move to, as in a window whose
// only control it is. A box that leaves Tab to the focus hands the key to its window,
// which moves the focus if there is anywhere to go, and never types it.
class TabToWindow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (window != watched && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            QCoreApplication::sendEvent(window, key);
        return true;
    }
};

// Qt's document layout drops a paragraph's shaped text as soon as it has broken it into
// lines, and shapes the whole paragraph again for every cursor blink and paint: a pasted
// page kept a core busy while the pupil did nothing. Each paragraph keeps its shaping
// instead, as a line edit does; what is drawn is the same.
void keepParagraphLayouts(QTextDocument *document, int from, int length)
{
    for (QTextBlock block = document->findBlock(from);
         block.isValid() && block.position() <= from + length; block = block.next())
        block.layout()->setCacheEnabled(true);
}

void applyTextBox(QWidget *widget)
{
    auto *edit = qobject_cast<QTextEdit *>(widget);
    if (!edit)
        return;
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
    if (edit->tabChangesFocus())
        edit->installEventFilter(new TabToWindow(edit));
    keepParagraphLayouts(document, 0, document->characterCount());
    QObject::connect(document, &QTextDocument::contentsChange, edit,
                     [document](int from, int, int added) {
                         keepParagraphLayouts(document, from, added);
                     });
}

// Does a part of a label's set-up when the label is first shown, then goes: a window made
// at start and kept hidden costs no decoding and no text measuring until it opens.
class OnFirstShow : public QObject
{
public:
    OnFirstShow(QLabel *label, std::function<void(QLabel *)> work)
        : QObject(label)
        , m_work(std::move(work))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            m_work(static_cast<QLabel *>(watched));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(QLabel *)> m_work;
};

void applyPicture(QWidget *widget)
{
    auto *label = qobject_cast<QLabel *>(widget);
    if (!label)
        return;
    const QString path = label->property("picture").toString();
    if (!path.isEmpty())
        new OnFirstShow(label, [path](QLabel *shown) { shown->setPixmap(QPixmap(path)); });
}

void applyAutoSize(QWidget *widget)
{
    auto *label = qobject_cast<QLabel *>(widget);
    if (!label)
        return;
    const QVariant autoSize = label->property("autoSize");
    if (autoSize.isValid() && !autoSize.toBool())
        return;
    // Measuring a text loads its font: the hidden About window's bold title would be
    // loaded at start for a window that may never open (bench/README.md).
    new OnFirstShow(label, [](QLabel *shown) { shown->resize(shown->sizeHint()); });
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
    applyColorsToAll(form);
    form->installEventFilter(new FollowScheme(form));
    for (QWidget *widget : widgets) {
        applyAutoSize(widget);
        applyTextBox(widget);
        applyPicture(widget);
        // A field opens showing the start of its text, not its end.
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setCursorPosition(0);
    }

    applyBorderStyle(form);
    if (form->property("accessibleRole").toString() == QLatin1String("dialog"))
        readAsDialog(form);
    const QVariant screenPos = form->property("screenPos");
    if (screenPos.isValid())
        placeAtDesignedCorner(form, screenPos.toPoint());
}
