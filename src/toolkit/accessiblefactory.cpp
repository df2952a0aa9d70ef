// The factory that gives fields, text boxes, pictures, dialogs and the menu bar's items our
// own accessible interfaces, and leaves every other object to Qt's.
#include "toolkit/accessiblefactory.h"

#include "toolkit/fieldaccessible.h"
#include "toolkit/menubaritemaccessible.h"
#include "toolkit/textboxaccessible.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QLineEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// A picture control reads as an image, by its accessible name and description; a plain
// widget would pass for an empty filler. A window whose layout gives it the role "dialog"
// reads as one; a plain window that is not a main window reads as a filler, with no role a
// screen reader names.
QAccessibleInterface *designedAccessible(const QString &className, QObject *object)
{
    // Asked by the menu bar for each of its items before it makes Qt's own.
    if (className == QLatin1String("QAction") && object)
        return newMenuBarItemAccessible(static_cast<QAction *>(object));
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // A spin box's line edit is part of the spin box, which Qt presents whole.
    if (className == QLatin1String("QLineEdit")
        && object->objectName() != QLatin1String("qt_spinbox_lineedit"))
        return newFieldAccessible(static_cast<QLineEdit *>(object));
    // As Qt's own factory, for the class itself: a text browser is another thing.
    if (className == QLatin1String("QTextEdit"))
        return newTextBoxAccessible(static_cast<QTextEdit *>(object));
    if (className == QLatin1String("TImage"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (widget->isWindow()
        && widget->property("accessibleRole").toString() == QLatin1String("dialog"))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

} // namespace

void useOwnAccessibleInterfaces()
{
    QAccessible::installFactory(designedAccessible);
}
