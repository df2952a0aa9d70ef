// The base of the text controls' accessible interfaces (fieldaccessible.h,
// textboxaccessible.h): one interface that gives both of Qt's text interfaces.
#pragma once

#include <QAccessibleWidget>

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
