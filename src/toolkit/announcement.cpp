// The announcements: the window's notification object, its accessible interface, and the
// events that have screen readers speak its text.
#include "toolkit/announcement.h"

#include "toolkit/textaccessible.h"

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

#ifndef Q_OS_WIN
// The line that holds the announcement's text, the notification's one child. Orca brailles
// a notification by its children that are labels, and only those that are labels of
// nothing and whose text is not in the notification's name; it speaks them too, after the
// notification's label, unless they have no name. So the line has its text and no name, and
// labels the notification from the notification's side alone: Orca speaks the text once, as
// the notification's label, where it spoke its name before, and brailles it from the line.
class AnnouncementLine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QString &text() const { return static_cast<Announcement *>(parent())->text; }
};

class AnnouncementLineAccessible : public QAccessibleObject, public QAccessibleTextInterface
{
public:
    explicit AnnouncementLineAccessible(AnnouncementLine *line)
        : QAccessibleObject(line)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this)
                                                  : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

    // A text of its own, read only, with no caret, no selection and no place on screen.
    QString text(int startOffset, int endOffset) const override
    {
        return line().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(line().size()); }
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return textAtOffsetOf(*this, offset, boundary, startOffset, endOffset);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = offset < characterCount() ? characterCount() : offset;
        return {};
    }

private:
    const QString &line() const { return static_cast<AnnouncementLine *>(object())->text(); }
};
#endif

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
#ifdef Q_OS_WIN
    QAccessibleInterface *child(int) const override
    {
        return nullptr;
    }
    int childCount() const override
    {
        return 0;
    }
    int indexOfChild(const QAccessibleInterface *) const override
    {
        return -1;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<Announcement *>(object())->text : QString();
    }
#else
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? line() : nullptr;
    }
    int childCount() const override
    {
        return 1;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child == line() ? 0 : -1;
    }
    QString text(QAccessible::Text) const override
    {
        return {};
    }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        if (!(match & QAccessible::Label))
            return {};
        return {{line(), QAccessible::Label}};
    }
#endif
    QAccessible::Role role() const override
    {
        return QAccessible::Notification;
    }
    QAccessible::State state() const override
    {
        return {};
    }

private:
#ifndef Q_OS_WIN
    QAccessibleInterface *line() const
    {
        return QAccessible::queryAccessibleInterface(
                object()->findChild<AnnouncementLine *>(QString(), Qt::FindDirectChildrenOnly));
    }
#endif
};

} // namespace

void announce(QWidget *window, const QString &text)
{
    if (!QAccessible::isActive())
        return;
    auto *announcement = window->findChild<Announcement *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcement) {
        announcement = new Announcement(window);
        // Owned by Qt's cache of interfaces, which deletes them with their objects.
        QAccessible::registerAccessibleInterface(new AnnouncementAccessible(announcement));
#ifndef Q_OS_WIN
        QAccessible::registerAccessibleInterface(
                new AnnouncementLineAccessible(new AnnouncementLine(announcement)));
#endif
    }
    announcement->text = text;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(announcement);

#ifdef Q_OS_WIN
    // The new name first, so that a screen reader that keeps names refetches it.
    QAccessibleEvent renamed(iface, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
#endif
    // Orca speaks and brailles a notification that shows. Qt's UI Automation bridge passes
    // on no show event, but turns a value change that carries a text into a notification
    // event with that text, which Windows' screen readers speak.
    QAccessibleEvent shown(iface, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#ifdef Q_OS_WIN
    QAccessibleValueChangeEvent said(iface, text);
    QAccessible::updateAccessibility(&said);
#endif
}

#include "announcement.moc"
