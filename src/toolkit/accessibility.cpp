// What screen readers are told beyond Qt's own widgets: announcements through a notification
// object of the window's own, the fields' characters where they are drawn, the caret's box
// after a text's end, the roles the layouts give, and the order of focus news.
#include "toolkit/accessibility.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QValidator>
#include <QWidget>
#include <QtMath>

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
    { }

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

// A control whose text a screen reader reads and edits: an editable text, both of whose
// text interfaces the control's own interface gives.
class TextAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit TextAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::EditableText)
    { }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
};

// A line edit as Qt's own interface presents it (its role, name, value, states, text and
// editing), but with its characters where the field draws them.
class FieldAccessible : public TextAccessible
{
public:
    explicit FieldAccessible(QLineEdit *edit)
        : TextAccessible(edit)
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
        if (edit()->validator()
            && edit()->validator()->validate(accepted, pos) != QValidator::Acceptable)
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

    // The character's box where the field draws it: the caret's place on the screen, which
    // the field's scrolling has already moved, and from there along the laid-out line.
    // After the last character, where the caret stands as the pupil types (and in an empty
    // field), there is no character: the box there is the caret's own, a line high and as
    // wide as the caret, for a magnifier asks for the box at the caret's offset.
    QRect characterRect(int offset) const override
    {
        const bool end = offset == characterCount();
        if (!end && text(offset, offset + 1).isEmpty())
            return {};
        QLineEdit *field = edit();
        // The field's caret rectangle reaches 5 pixels left of where the caret is drawn.
        const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QTextLine line = laidOut();
        const qreal x =
                caret.x() + 5 + line.cursorToX(offset) - line.cursorToX(field->cursorPosition());
        const int caretWidth =
                field->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, field);
        const qreal width =
                end ? qMax(1, caretWidth) : line.cursorToX(offset + 1) - line.cursorToX(offset);
        const int height = end ? qCeil(line.height()) : field->fontMetrics().height();
        const QRect box(qRound(qMin(x, x + width)), caret.y(), qRound(qAbs(width)), height);
        return QRect(field->mapToGlobal(box.topLeft()), box.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }

    int cursorPosition() const override
    {
        return edit()->cursorPosition();
    }
    void setCursorPosition(int position) override
    {
        edit()->setCursorPosition(position);
    }
    int characterCount() const override
    {
        return edit()->text().size();
    }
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
        return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), boundary, startOffset,
                                                          endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        if (!shown())
            return hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textAfterOffset(atCaret(offset), boundary, startOffset,
                                                         endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        if (!shown())
            return hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textAtOffset(atCaret(offset), boundary, startOffset,
                                                      endOffset);
    }

    int selectionCount() const override
    {
        return edit()->hasSelectedText() ? 1 : 0;
    }
    void selection(int index, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index != 0)
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = *startOffset + edit()->selectedText().size();
    }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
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
    int atCaret(int offset) const
    {
        return offset == -2 ? cursorPosition() : offset;
    }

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

// A multi-line text box as Qt's own interface presents it, answer for answer, but for the
// box after its last character: Qt's has none there (an empty box at 0,0), and that is
// where the caret stands as the pupil types. Qt's interface is not public, so this one
// does what it does through the box's public API.
class TextBoxAccessible : public TextAccessible
{
public:
    explicit TextBoxAccessible(QTextEdit *edit)
        : TextAccessible(edit)
    { }

    QTextEdit *edit() const { return static_cast<QTextEdit *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? edit()->toPlainText() : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (!edit()->isReadOnly())
            edit()->setText(text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.multiLine = true;
        if (edit()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        return state;
    }

    // After the last character the box is the caret's own there, as the box draws it (a
    // line high, the caret's width), scrolled with the text. Any other character's box is
    // Qt's: its advance in the font of its text, a font's height up from the line's foot.
    QRect characterRect(int offset) const override
    {
        if (offset == characterCount()) {
            const QRect caret = edit()->cursorRect(cursorAt(offset));
            return QRect(edit()->viewport()->mapToGlobal(caret.topLeft()), caret.size());
        }
        const QTextBlock block = edit()->document()->findBlock(offset);
        if (!block.isValid())
            return {};
        const QTextLayout *layout = block.layout();
        const QTextLine line = layout->lineForTextPosition(offset - block.position());
        if (!line.isValid())
            return {};
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty())
            return QRect().translated(-scrolled());
        QTextCharFormat format;
        QTextBlock::iterator it = block.begin();
        if (it.atEnd()) {
            format = block.charFormat();
        } else {
            while (!it.atEnd() && !it.fragment().contains(offset))
                ++it;
            // A line's end has the format of the character before it.
            if (it.atEnd())
                --it;
            format = it.fragment().charFormat();
        }
        const QFontMetrics metrics(format.font());
        const QPointF at = layout->position();
        const int height = metrics.height();
        QRect box(int(at.x() + line.cursorToX(offset - block.position())),
                  int(at.y() + line.y() + line.ascent() + metrics.descent() - height),
                  metrics.horizontalAdvance(ch), height);
        box.moveTo(edit()->viewport()->mapToGlobal(box.topLeft()));
        return box.translated(-scrolled());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint inDocument = edit()->viewport()->mapFromGlobal(point) + scrolled();
        return edit()->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    }

    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override { edit()->setTextCursor(cursorAt(position)); }
    int characterCount() const override
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.movePosition(QTextCursor::End);
        return cursor.position();
    }
    QString text(int startOffset, int endOffset) const override
    {
        return range(startOffset, endOffset)
                .selectedText()
                .replace(QChar::ParagraphSeparator, u'\n');
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        const auto around = QAccessible::qAccessibleTextBoundaryHelper(cursorAt(offset), boundary);
        return textOf(
                QAccessible::qAccessibleTextBoundaryHelper(cursorAt(around.first - 1), boundary),
                startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        const auto around = QAccessible::qAccessibleTextBoundaryHelper(cursorAt(offset), boundary);
        return textOf(QAccessible::qAccessibleTextBoundaryHelper(cursorAt(around.second), boundary),
                      startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return textOf(QAccessible::qAccessibleTextBoundaryHelper(cursorAt(offset), boundary),
                      startOffset, endOffset);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int index, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = edit()->textCursor();
        if (index != 0 || !cursor.hasSelection())
            return;
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int index) override
    {
        if (index != 0)
            return;
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        edit()->setTextCursor(cursor);
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index == 0)
            edit()->setTextCursor(range(startOffset, endOffset));
    }
    // Scrolled as little as brings the text from start to end into the box.
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        QRect wanted = edit()->cursorRect(cursorAt(startIndex));
        wanted.setBottomRight(edit()->cursorRect(cursorAt(endIndex)).bottomRight());
        const QRect view = edit()->viewport()->rect();
        const auto bring = [](QScrollBar *bar, int from, int to, int viewFrom, int viewTo) {
            if (from < viewFrom)
                bar->setValue(bar->value() - (viewFrom - from));
            else if (to > viewTo)
                bar->setValue(bar->value() + qMin(to - viewTo, from - viewFrom));
        };
        bring(edit()->horizontalScrollBar(), wanted.left(), wanted.right(), view.left(),
              view.right());
        bring(edit()->verticalScrollBar(), wanted.top(), wanted.bottom(), view.top(),
              view.bottom());
    }

    void deleteText(int startOffset, int endOffset) override
    {
        range(startOffset, endOffset).removeSelectedText();
    }
    void insertText(int offset, const QString &text) override { cursorAt(offset).insertText(text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        QTextCursor cursor = range(startOffset, endOffset);
        cursor.removeSelectedText();
        cursor.insertText(text);
    }

private:
    QTextCursor cursorAt(int offset) const
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(offset);
        return cursor;
    }
    QTextCursor range(int startOffset, int endOffset) const
    {
        QTextCursor cursor = cursorAt(startOffset);
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        return cursor;
    }
    QString textOf(QPair<int, int> bounds, int *startOffset, int *endOffset) const
    {
        *startOffset = bounds.first;
        *endOffset = bounds.second;
        return text(bounds.first, bounds.second);
    }
    // How far the box has scrolled its text.
    QPoint scrolled() const
    {
        return QPoint(edit()->horizontalScrollBar()->sliderPosition(),
                      edit()->verticalScrollBar()->sliderPosition());
    }
};

// The attributes of the text run at the offset, named as IAccessible2 names them (which
// AT-SPI's bridge passes on): at the end of the text, those of the last character.
QString TextBoxAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    if (offset == -2)
        offset = cursorPosition();
    const int count = characterCount();
    if (offset == -1 || offset == count)
        offset = count - 1;
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }

    const QTextCursor cursor = cursorAt(offset);
    const QTextBlock block = cursor.block();
    const int blockStart = block.position();
    const int blockEnd = blockStart + block.length();
    QTextBlock::iterator it = block.begin();
    int afterLastFragment = blockStart;
    for (; !it.atEnd() && !it.fragment().contains(offset); ++it)
        afterLastFragment = it.fragment().position() + it.fragment().length();
    QTextCharFormat format;
    if (!it.atEnd()) {
        const QTextFragment fragment = it.fragment();
        format = fragment.charFormat();
        *startOffset = qMax(fragment.position(), blockStart);
        *endOffset = qMin(fragment.position() + fragment.length(), blockEnd);
    } else {
        format = block.charFormat();
        *startOffset = afterLastFragment;
        *endOffset = blockEnd;
    }

    QString said;
    const auto say = [&said](const char *key, const QString &value) {
        said += QLatin1String(key) + u':' + value + u';';
    };
    const QFont font = format.font();
    QString family = font.families().value(0);
    if (!family.isEmpty()) {
        for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
            family.replace(special, QString(u'\\') + special);
        say("font-family", u'"' + family + u'"');
    }
    if (const int points = int(font.pointSize()))
        say("font-size", QString::number(points) + QLatin1String("pt"));
    say("font-weight", QLatin1String(font.weight() > QFont::Normal ? "bold" : "normal"));
    say("font-style", QLatin1String(font.style() == QFont::StyleItalic    ? "italic"
                                    : font.style() == QFont::StyleOblique ? "oblique"
                                                                          : "normal"));
    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    if (underline == QTextCharFormat::NoUnderline && font.underline())
        underline = QTextCharFormat::SingleUnderline;
    const char *line = nullptr;
    switch (underline) {
    case QTextCharFormat::SingleUnderline:
        line = "solid";
        break;
    case QTextCharFormat::DashUnderline:
    case QTextCharFormat::DotLine:
        line = "dash";
        break;
    case QTextCharFormat::DashDotLine:
        line = "dot-dash";
        break;
    case QTextCharFormat::DashDotDotLine:
        line = "dot-dot-dash";
        break;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        line = "wave";
        break;
    default:
        break;
    }
    if (line) {
        say("text-underline-style", QLatin1String(line));
        say("text-underline-type", QStringLiteral("single"));
    }
    if (block.textDirection() == Qt::RightToLeft)
        say("writing-mode", QStringLiteral("rl"));
    const QTextCharFormat::VerticalAlignment position = format.verticalAlignment();
    say("text-position",
        QLatin1String(position == QTextCharFormat::AlignSubScript     ? "sub"
                      : position == QTextCharFormat::AlignSuperScript ? "super"
                                                                      : "baseline"));
    const auto rgb = [](const QColor &c) {
        return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
    };
    if (format.background().style() == Qt::SolidPattern)
        say("background-color", rgb(format.background().color()));
    if (format.foreground().style() == Qt::SolidPattern)
        say("color", rgb(format.foreground().color()));
    switch (cursor.blockFormat().alignment()
            & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) {
    case Qt::AlignLeft:
        say("text-align", QStringLiteral("left"));
        break;
    case Qt::AlignRight:
        say("text-align", QStringLiteral("right"));
        break;
    case Qt::AlignHCenter:
        say("text-align", QStringLiteral("center"));
        break;
    case Qt::AlignJustify:
        say("text-align", QStringLiteral("justify"));
        break;
    default:
        break;
    }
    return said;
}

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
    // As Qt's own factory, for the class itself: a text browser is another thing.
    if (className == QLatin1String("QTextEdit"))
        return new TextBoxAccessible(static_cast<QTextEdit *>(object));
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
        // Tab has moved on, and Orca would find the field's selection gone and say so.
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
    QAccessible::installFactory(designedAccessible);
}

#include "accessibility.moc"
