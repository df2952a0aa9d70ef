// The announcements: the window's notification object, its accessible interface, and the
// events that have screen readers speak its text.
#include "toolkit/announcement.h"

#include <QAccessibleObject>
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

} // namespace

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

#include "announcement.moc"
