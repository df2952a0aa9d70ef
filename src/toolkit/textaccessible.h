// The base of the text controls' accessible interfaces (fieldaccessible.h,
// textboxaccessible.h): one interface that gives both of Qt's text interfaces; and Qt's
// reading of a piece of text, mended, for every text interface of ours.
#pragma once

#include <QAccessibleWidget>

// Qt 6.4's own textAtOffset never returns for a word or a sentence at the end of a text: it
// looks for the piece's end past the text's end. There the piece is empty, as a character's
// is; elsewhere Qt's answer stands.
inline QString textAtOffsetOf(const QAccessibleTextInterface &text, int offset,
                              QAccessible::TextBoundaryType boundary, int *startOffset,
                              int *endOffset)
{
    const int length = text.characterCount();
    if (offset == length && length > 0
        && (boundary == QAccessible::WordBoundary || boundary == QAccessible::SentenceBoundary)) {
        *startOffset = *endOffset = length;
        return {};
    }
    return text.QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
}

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
