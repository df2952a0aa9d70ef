// A text box's accessible interface: Qt's own answers, rebuilt on the box's public API, with
// the caret's box after the last character, and the attributes of the text's runs.
#include "toolkit/textboxaccessible.h"

#include "toolkit/textaccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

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

    // The cast holds because the constructor accepts nothing but a QTextEdit.
    QTextEdit *edit() const { return static_cast<QTextEdit *>(widget()); }

    // Two functions named text meet in this class, one from each base: this one answers for the
    // control, the other for a range of offsets. Both are overridden here, so neither hides the
    // other.
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? edit()->toPlainText() : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        // The read-only check has to be made here: QTextEdit's read-only mode stops the user's
        // edits, not a call to setText.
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
        // One of the two flags is set, never both.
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
        // This test comes first because no character starts here, so the steps below would have
        // nothing to measure. An empty text takes this way too, with offset 0. cursorRect already
        // answers in the viewport's scrolled coordinates, so scrolled() is not taken off as it is
        // below.
        if (offset == characterCount()) {
            const QRect caret = edit()->cursorRect(cursorAt(offset));
            return QRect(edit()->viewport()->mapToGlobal(caret.topLeft()), caret.size());
        }
        const QTextBlock block = edit()->document()->findBlock(offset);
        if (!block.isValid())
            return {};
        const QTextLayout *layout = block.layout();
        // The layout counts from the paragraph's start, not the document's: in a paragraph that
        // starts at 10, offset 13 is its position 3.
        const QTextLine line = layout->lineForTextPosition(offset - block.position());
        if (!line.isValid())
            return {};
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty())
            return QRect().translated(-scrolled());
        QTextCharFormat format;
        QTextBlock::iterator it = block.begin();
        // An empty paragraph has no fragments, so there is no last one to step back to, and the
        // format comes from the block.
        if (it.atEnd()) {
            format = block.charFormat();
        } else {
            // Fragments cover the paragraph's characters but not the separator that ends it, so
            // for that offset the loop runs to the end.
            while (!it.atEnd() && !it.fragment().contains(offset))
                ++it;
            // A line's end has the format of the character before it.
            if (it.atEnd())
                --it;
            format = it.fragment().charFormat();
        }
        // The top is the line's baseline, plus the font's descent, less the font's height. With a
        // line at y 20 of ascent 18, and a font of descent 3 and height 15, it is 20 + 18 + 3 - 15
        // = 26: a small character beside a larger one sits lower than the line's top.
        const QFontMetrics metrics(format.font());
        const QPointF at = layout->position();
        const int height = metrics.height();
        QRect box(int(at.x() + line.cursorToX(offset - block.position())),
                  int(at.y() + line.y() + line.ascent() + metrics.descent() - height),
                  metrics.horizontalAdvance(ch), height);
        // The box is still in the document's coordinates, which know nothing of scrolling. With
        // the text scrolled down by 100, the last step lifts the box by 100.
        box.moveTo(edit()->viewport()->mapToGlobal(box.topLeft()));
        return box.translated(-scrolled());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // The reverse of characterRect: the scrolled distance is added to get from the viewport to
        // the document. An exact hit is asked for, so a point away from the text gives -1 and not
        // the nearest character.
        const QPoint inDocument = edit()->viewport()->mapFromGlobal(point) + scrolled();
        return edit()->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    }

    int cursorPosition() const override { return edit()->textCursor().position(); }
    // The cursor set here has no selection, so moving the caret also drops the one there was.
    void setCursorPosition(int position) override { edit()->setTextCursor(cursorAt(position)); }
    int characterCount() const override
    {
        // The End position leaves out the separator that closes the last paragraph, which
        // QTextDocument::characterCount counts: "ab" gives 2 here and 3 there. The cursor is a
        // copy, so the caret stays put.
        QTextCursor cursor = edit()->textCursor();
        cursor.movePosition(QTextCursor::End);
        return cursor.position();
    }
    QString text(int startOffset, int endOffset) const override
    {
        // Qt marks paragraph breaks in a selection with U+2029. One character replaces one
        // character, so offsets into the string still match those in the document.
        return range(startOffset, endOffset)
                .selectedText()
                .replace(QChar::ParagraphSeparator, u'\n');
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        // Two steps: find the piece around the offset, then the piece around the character just
        // before it. By single characters, offset 5 gives 5 to 6, then 4 gives 4 to 5.
        const auto around = QAccessible::qAccessibleTextBoundaryHelper(cursorAt(offset), boundary);
        return textOf(
                QAccessible::qAccessibleTextBoundaryHelper(cursorAt(around.first - 1), boundary),
                startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        // A piece's end is exclusive, so it is already the first position of what follows: by
        // single characters, offset 5 gives 5 to 6, then 6 gives 6 to 7.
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

    // The box has one cursor and so at most one selection, whose index is 0 in the methods below.
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int index, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Without such a selection both offsets stay 0. Otherwise the start is the smaller one,
        // whichever way the selection was made.
        const QTextCursor cursor = edit()->textCursor();
        if (index != 0 || !cursor.hasSelection())
            return;
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override
    {
        // With room for only one selection, adding one replaces the one there was.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int index) override
    {
        if (index != 0)
            return;
        // Clearing the selection leaves the caret where it stood. The change was made to a copy,
        // so it has to be handed back to the box.
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        edit()->setTextCursor(cursor);
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        // The caret ends up at endOffset, since range() anchors at the start.
        if (index == 0)
            edit()->setTextCursor(range(startOffset, endOffset));
    }
    // Scrolled as little as brings the text from start to end into the box.
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // cursorRect and the viewport's rectangle share the same coordinates, so they can be
        // compared without adding the scrolled distance.
        QRect wanted = edit()->cursorRect(cursorAt(startIndex));
        wanted.setBottomRight(edit()->cursorRect(cursorAt(endIndex)).bottomRight());
        const QRect view = edit()->viewport()->rect();
        // With a view of 0 to 99, text at 120 to 130 scrolls by min(31, 120) = 31, just enough to
        // show its end. Text at 50 to 250 is too long for the view and scrolls by min(151, 50) =
        // 50, so that its start stays visible at the edge.
        const auto bring = [](QScrollBar *bar, int from, int to, int viewFrom, int viewTo) {
            if (from < viewFrom)
                bar->setValue(bar->value() - (viewFrom - from));
            else if (to > viewTo)
                bar->setValue(bar->value() + qMin(to - viewTo, from - viewFrom));
        };
        bring(edit()->horizontalScrollBar(), wanted.left(), wanted.right(), view.left(),
              view.right());
        // The rectangle was measured before the horizontal scroll, but that leaves the vertical
        // coordinates as they were.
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
        // Removing the text leaves the cursor where it began, so the new text goes into the same
        // place.
        cursor.removeSelectedText();
        cursor.insertText(text);
    }

private:
    QTextCursor cursorAt(int offset) const
    {
        // textCursor() returns a copy: moving it leaves the box's caret alone until setTextCursor
        // is called. setPosition moves the anchor as well, so the result carries none of the
        // user's selection.
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(offset);
        return cursor;
    }
    QTextCursor range(int startOffset, int endOffset) const
    {
        QTextCursor cursor = cursorAt(startOffset);
        // KeepAnchor leaves the anchor at the start, which makes the stretch between the two
        // offsets the selection.
        cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
        return cursor;
    }
    // The text is read from the same bounds that are reported, so the string and its offsets
    // agree.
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
    // -2 stands for the caret and -1 for the end of the text. The caret is resolved first because
    // it may itself stand at the end: in "abc" with the caret last, -2 becomes 3, and then 2.
    if (offset == -2)
        offset = cursorPosition();
    const int count = characterCount();
    if (offset == -1 || offset == count)
        offset = count - 1;
    // An empty text ends here too: its offset 0 equals the count and has just become -1.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }

    const QTextCursor cursor = cursorAt(offset);
    const QTextBlock block = cursor.block();
    const int blockStart = block.position();
    // A block's length includes its separator: "abc" starting at 10 has length 4 and ends at 14.
    const int blockEnd = blockStart + block.length();
    QTextBlock::iterator it = block.begin();
    // Keeps the end of the last fragment passed, for an offset on the separator. In "abc" starting
    // at 10, offset 13 gets the run 13 to 14. An empty paragraph passes no fragment, and its run
    // starts at the block's own start.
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

    // Built up as key:value; pairs, such as text-align:left;.
    QString said;
    const auto say = [&said](const char *key, const QString &value) {
        said += QLatin1String(key) + u':' + value + u';';
    };
    const QFont font = format.font();
    QString family = font.families().value(0);
    if (!family.isEmpty()) {
        // The backslash has to go first: later in the list it would double the backslashes put
        // before the other characters. A:B becomes A\:B.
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
    // The underline may be set only in the font, without a style in the format; it then counts as
    // a single line.
    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    if (underline == QTextCharFormat::NoUnderline && font.underline())
        underline = QTextCharFormat::SingleUnderline;
    // Stays null for a style not listed below, and then neither underline attribute is said.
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
    // Only a solid brush has one colour to name. Text without a background of its own has no brush
    // here, and the attribute is left out.
    if (format.background().style() == Qt::SolidPattern)
        say("background-color", rgb(format.background().color()));
    if (format.foreground().style() == Qt::SolidPattern)
        say("color", rgb(format.foreground().color()));
    // The mask keeps the horizontal flags alone; a vertical flag set beside them would otherwise
    // match no case.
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

} // namespace

QAccessibleInterface *newTextBoxAccessible(QTextEdit *edit)
{
    // Each call makes a new object, and no pointer to it is kept here.
    return new TextBoxAccessible(edit);
}
