// The focus news: an update handler before Qt's bridge that passes on a control's selection
// and caret only once its focus is told, and no selection of a control without the focus.
#include "toolkit/focusnews.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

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
    // What has last taken the focus, once its focus-in handler has run. Qt tells of the
    // focus only while accessibility is on: a control focused before a screen reader's
    // first request (the field focused at start, on Windows) is never told.
    QPointer<QObject> settled;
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
        // A control that took the focus before accessibility was on is past that.
        if (object == focus && object != news.told && object != news.settled)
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
    // Emitted after the focus-in handler, before Qt tells of the focus.
    QObject::connect(qApp, &QApplication::focusChanged, qApp,
                     [](QWidget *, QWidget *now) { focusNews().settled = now; });
}
