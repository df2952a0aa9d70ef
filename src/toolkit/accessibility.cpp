// Announcements through a notification object of the window's own, the dialog role, and
// the order of focus news.
#include "toolkit/accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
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

const char dialogMarker[] = "_naborium_dialog";

QAccessibleInterface *dialogAccessible(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(dialogMarker).toBool())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    return nullptr;
}

// The focus news (tellFocusFirst). Qt hands an event to the platform's bridge only while
// no update handler is installed, so this one steps aside to pass one on.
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

void readAsDialog(QWidget *window)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(dialogAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    window->setProperty(dialogMarker, true);
}

#include "accessibility.moc"
