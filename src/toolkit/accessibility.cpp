// What screen readers are told beyond Qt's own widgets: announcements through a notification
// object of the window's own, the fields' characters where they are drawn, the roles the
// layouts give, and the order of focus news.
#include "toolkit/accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTextLayout>
#include <QValidator>
#include <QWidget>

namespace {

// What a window announces; it lives as a plain child object of the window, made with the
// first announcement.
class Announcement : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QString text;
};

// A notification that belongs to the window (its parent) but is none of the window's
// children: reviewing the window, or pointing at it, never comes across it.
class AnnouncementAccessible : public QAccessibleObject
{
public:
    explicit AnnouncementAccessible(Announcement *announcement)
        : QAccessibleObject(announcement)
    {
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<Announcement *>(object())->text : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

// A line edit as Qt's own interface presents it (its role, name, value, states, text and
// editing), but with its characters where the field draws them.
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface
{
public:
    explicit FieldAccessible(QLineEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    bool shown() const { return edit()->echoMode() == QLineEdit::Normal; }

    QString text(QAccessible::Text t) const override
    {
        QString str;
#ifdef Q_OS_WIN
        // Windows' screen readers name a focused field by its UI Automation Name alone, which
        // Qt takes from here: they never read the label beside it (Qt's bridge gives no
        // LabeledBy, and NVDA would not read it). So a field with a label is named by the
        // label's text, its instruction, ahead of its description, its sample. Orca reads the
        // label through the AT-SPI relation, and keeps the layout's name for the field.
        if (t == QAccessible::Name) {
            const auto labels = relations(QAccessible::Label);
            if (!labels.isEmpty() && labels.first().first)
                str = labels.first().first->text(QAccessible::Name);
            if (!str.isEmpty())
                return str;
        }
#endif
        if (t == QAccessible::Value) {
            if (shown())
                str = edit()->text();
            else if (edit()->echoMode() != QLineEdit::NoEcho)
                str = QString(edit()->text().size(), QLatin1Char('*'));
        }
        if (str.isEmpty())
            str = QAccessibleWidget::text(t);
        if (str.isEmpty() && t == QAccessible::Description)
            str = edit()->placeholderText();
        return str;
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        QString accepted = text;
        int pos = 0;
        if (edit()->validator() && edit()->validator()->validate(accepted, pos) != QValidator::Acceptable)
            return;
        edit()->setText(accepted);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = edit()->isReadOnly();
        state.passwordEdit = !shown();
        state.selectableText = true;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The character's box where the field draws it: the caret's place on the screen, which
    // the field's scrolling has already moved, and from there along the laid-out line.
    QRect characterRect(int offset) const override
    {
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty())
            return {};
        QLineEdit *field = edit();
        // The field's caret rectangle reaches 5 pixels left of where the caret is drawn.
        const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QTextLine line = laidOut();
        const qreal x = caret.x() + 5 + line.cursorToX(offset) - line.cursorToX(field->cursorPosition());
        const qreal width = line.cursorToX(offset + 1) - line.cursorToX(offset);
        const QRect box(qRound(qMin(x, x + width)), caret.y(), qRound(qAbs(width)),
                        field->fontMetrics().height());
        return QRect(field->mapToGlobal(box.topLeft()), box.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }

    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    int characterCount() const override { return edit()->text().size(); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset || !shown())
            return {};
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        if (!shown())
            return hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        if (!shown())
            return hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textAfterOffset(atCaret(offset), boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        if (!shown())
            return hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textAtOffset(atCaret(offset), boundary, startOffset, endOffset);
    }

    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index != 0)
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = *startOffset + edit()->selectedText().size();
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    void deleteText(int startOffset, int endOffset) override
    {
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString &text) override
    {
        edit()->setText(edit()->text().insert(offset, text));
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    static QString hidden(int *startOffset, int *endOffset)
    {
        *startOffset = *endOffset = -1;
        return {};
    }
    // -2 asks for the caret's offset.
    int atCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }

    // The field's text laid out in one line as the field lays it out, made again only
    // when the text or the font has changed: a magnifier asks at every caret move, and a
    // field may hold a pasted page. The field hands out its text shared, so an unchanged
    // text is known by its data alone, without comparing a page character by character
    // for every character asked about.
    QTextLine laidOut() const
    {
        const QString shownText = edit()->displayText();
        const QFont font = edit()->font();
        if (!m_layout.text().isSharedWith(shownText) || m_layout.font() != font
            || m_layout.lineCount() != 1) {
            m_layout.clearLayout();
            m_layout.setText(shownText);
            m_layout.setFont(font);
            QTextOption option = m_layout.textOption();
            option.setTextDirection(edit()->layoutDirection());
            option.setFlags(QTextOption::IncludeTrailingSpaces);
            m_layout.setTextOption(option);
            m_layout.setCacheEnabled(true);
            m_layout.beginLayout();
            m_layout.createLine();
            m_layout.endLayout();
        }
        return m_layout.lineAt(0);
    }

    mutable QTextLayout m_layout;
};

// A picture control reads as an image, by its accessible name and description; a plain
// widget would pass for an empty filler. A window whose layout gives it the role "dialog"
// reads as one; a plain window that is not a main window reads as a filler, with no role a
// screen reader names.
QAccessibleInterface *designedAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // A spin box's line edit is part of the spin box, which Qt presents whole.
    if (className == QLatin1String("QLineEdit")
        && object->objectName() != QLatin1String("qt_spinbox_lineedit"))
        return new FieldAccessible(static_cast<QLineEdit *>(object));
    if (className == QLatin1String("TImage"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (widget->isWindow()
        && widget->property("accessibleRole").toString() == QLatin1String("dialog"))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

// The focus news (tellFocusFirst). QAccessible::updateAccessibility gives an event to the
// installed update handler instead of the platform's bridge (AT-SPI, UI Automation), and
// to the bridge only while none is installed; the bridge itself is reachable only through
// Qt's private platform API. So pass() takes the handler out for the one call that passes
// an event on, and puts it back: the one public way to the bridge.
struct FocusNews
{
    QAccessible::UpdateHandler next = nullptr;
    // What screen readers were last told has the focus.
    QPointer<QObject> told;
};

FocusNews &focusNews()
{
    static FocusNews news;
    return news;
}

void passOnFocusNews(QAccessibleEvent *event);

void pass(QAccessibleEvent *event)
{
    if (QAccessible::UpdateHandler next = focusNews().next) {
        next(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passOnFocusNews);
}

void passOnFocusNews(QAccessibleEvent *event)
{
    FocusNews &news = focusNews();
    QObject *object = event->object();
    const QAccessible::Event type = event->type();
    if (type == QAccessible::Focus) {
        news.told = object;
    } else if ((type == QAccessible::TextSelectionChanged || type == QAccessible::TextCaretMoved)
               && object && object->isWidgetType() && event->child() == -1) {
        QObject *focus = QApplication::focusWidget();
        // The control taking the focus, before its focus is told: a screen reader reads
        // its selection and caret when it hears of the focus. Told after the focus, these
        // would be read when the screen reader comes to them, which may be after the next
        // Tab has moved on: Orca then found the field's selection gone and said so.
        if (object == focus && object != news.told)
            return;
        // A control without the focus: the field left behind dropping its selection, or
        // one that the reset empties. Orca speaks any selection change it is told of.
        if (type == QAccessible::TextSelectionChanged && object != focus)
            return;
    }
    pass(event);
}

} // namespace

void tellFocusFirst()
{
    FocusNews &news = focusNews();
    if (QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(passOnFocusNews);
        previous != passOnFocusNews)
        news.next = previous;
}

void announce(QWidget *window, const QString &text)
{
    if (!QAccessible::isActive())
        return;
    auto *announcement = window->findChild<Announcement *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcement) {
        announcement = new Announcement(window);
        // Owned by Qt's cache of interfaces, which deletes it with the object.
        QAccessible::registerAccessibleInterface(new AnnouncementAccessible(announcement));
    }
    announcement->text = text;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(announcement);

    // The new name first, so that a screen reader that keeps names refetches it.
    QAccessibleEvent renamed(iface, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    // Orca speaks a notification that shows, by its role and name. Qt's UI Automation
    // bridge passes on no show event, but turns a value change that carries a text into
    // a notification event with that text, which Windows' screen readers speak.
    QAccessibleEvent shown(iface, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#ifdef Q_OS_WIN
    QAccessibleValueChangeEvent said(iface, text);
    QAccessible::updateAccessibility(&said);
#endif
}

void useOwnAccessibleInterfaces()
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(designedAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
}

#include "accessibility.moc"
