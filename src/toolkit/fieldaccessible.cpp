// A field's accessible interface: Qt's own answers, with each character where the field
// draws it.
#include "toolkit/fieldaccessible.h"

#include "toolkit/fieldcursor.h"
#include "toolkit/textaccessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QTextLayout>
#include <QValidator>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace {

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
        // The field's caret rectangle begins left of where the caret is drawn (fieldcursor.h).
        const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QTextLine line = laidOut();
        const qreal x = caret.x() + fieldCursorInset + line.cursorToX(offset)
                        - line.cursorToX(field->cursorPosition());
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
        if (boundary == QAccessible::WordBoundary) {
            const int word = wordIndex(offset);
            return word > 0 ? wordAt(word - 1, startOffset, endOffset)
                            : hidden(startOffset, endOffset);
        }
        return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), boundary, startOffset,
                                                          endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        if (!shown())
            return hidden(startOffset, endOffset);
        if (boundary == QAccessible::WordBoundary) {
            // After the last word there is none, as after the last character.
            const int word = wordIndex(offset);
            return word >= 0 && word + 2 < int(wordStops().size())
                           ? wordAt(word + 1, startOffset, endOffset)
                           : hidden(startOffset, endOffset);
        }
        return QAccessibleTextInterface::textAfterOffset(atCaret(offset), boundary, startOffset,
                                                         endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        if (!shown())
            return hidden(startOffset, endOffset);
        if (boundary == QAccessible::WordBoundary) {
            const int word = wordIndex(offset);
            return word >= 0 ? wordAt(word, startOffset, endOffset)
                             : hidden(startOffset, endOffset);
        }
        return textAtOffsetOf(*this, atCaret(offset), boundary, startOffset, endOffset);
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

    // A word is what Ctrl+Right steps over, so that a screen reader says the word the caret
    // has just moved to: from one of the field's word stops to the next, spaces after it
    // included (separators such as «-», «+» or «,» are words of their own). The field steps
    // with its text layout's word stops, and so does this, on the same text. The stops are
    // found once for each text, forward from the start as Ctrl+Right finds them from Home,
    // so that each question after that is a look-up, however long the text.
    const std::vector<int> &wordStops() const
    {
        laidOut();
        if (m_wordStops.empty()) {
            const int end = m_layout.text().size();
            m_wordStops.push_back(0);
            while (m_wordStops.back() < end) {
                const int next =
                        m_layout.nextCursorPosition(m_wordStops.back(), QTextLayout::SkipWords);
                m_wordStops.push_back(next > m_wordStops.back() ? next : end);
            }
        }
        return m_wordStops;
    }
    // The word an offset is in, by its stop's index; the end of the text is a word of its
    // own, empty. -1 outside the text.
    int wordIndex(int offset) const
    {
        const std::vector<int> &stops = wordStops();
        offset = offset == -1 ? stops.back() : atCaret(offset);
        if (offset < 0 || offset > stops.back())
            return -1;
        return int(std::upper_bound(stops.begin(), stops.end(), offset) - stops.begin()) - 1;
    }
    QString wordAt(int word, int *startOffset, int *endOffset) const
    {
        const std::vector<int> &stops = wordStops();
        *startOffset = stops.at(word);
        *endOffset = word + 1 < int(stops.size()) ? stops.at(word + 1) : *startOffset;
        return text(*startOffset, *endOffset);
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
            m_wordStops.clear();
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
    // The word stops in m_layout's text, found when first asked for (wordStops()).
    mutable std::vector<int> m_wordStops;
};

} // namespace

QAccessibleInterface *newFieldAccessible(QLineEdit *edit)
{
    return new FieldAccessible(edit);
}
