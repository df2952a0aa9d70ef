// A menu bar's item as Qt's own interface presents it, with its command queued.
#include "toolkit/menubaritemaccessible.h"

#include <QAccessible>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace {

// Where the '&' that marks the mnemonic stands, or -1; "&&" is a plain '&'. As Qt reads it.
qsizetype mnemonicIndex(const QString &text)
{
    qsizetype at = 0;
    while ((at = text.indexOf(u'&', at)) != -1) {
        if (++at >= text.size())
            return -1;
        if (text.at(at) != u'&')
            return at - 1;
        ++at;
    }
    return -1;
}

// Everything a screen reader reads of the item (role, name, accelerator, states, place,
// action names, the submenu below it) is as Qt's own interface for a menu bar's item says it.
// Only "press" differs: Qt's triggers the action inside the call, so a command that opens a
// modal window (the About window) keeps the caller waiting until that window is closed, and
// AT-SPI's DoAction times out; UI Automation's Invoke, which must return at once, comes
// through the same call on Windows. Here the action is triggered from the event loop once the
// call has returned, and the command runs as the keyboard and the mouse run it.
class MenuBarItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuBarItemAccessible(QMenuBar *bar, QAction *action)
        : m_bar(bar)
        , m_action(action)
    { }

    bool isValid() const override { return m_bar && m_action; }
    QObject *object() const override { return m_action; }

    // The window the bar is drawn in: the nearest of it and its parents that has one.
    QWindow *window() const override
    {
        for (QWidget *widget = m_bar; widget; widget = widget->parentWidget()) {
            if (QWindow *handle = widget->windowHandle())
                return handle;
        }
        return nullptr;
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_bar);
    }

    // The item's submenu, if it has one, is its only child.
    int childCount() const override { return m_action->menu() ? 1 : 0; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0 && m_action->menu())
            return QAccessible::queryAccessibleInterface(m_action->menu());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->role() == QAccessible::PopupMenu
                               && child->object() == m_action->menu()
                       ? 0
                       : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface *found = child(i);
            if (found && found->rect().contains(x, y))
                return found;
        }
        return nullptr;
    }

    QRect rect() const override
    {
        return m_bar->actionGeometry(m_action).translated(m_bar->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override
    {
        return m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_bar->testAttribute(Qt::WA_WState_Visible) || !m_action->isVisible())
            state.invisible = true;
        if (m_bar->activeAction() == m_action)
            state.focused = true;
        if (m_bar->style()->styleHint(QStyle::SH_Menu_MouseTracking))
            state.hotTracked = true;
        if (m_action->isSeparator() || !m_action->isEnabled())
            state.disabled = true;
        if (m_action->isChecked())
            state.checked = true;
        if (m_action->isCheckable())
            state.checkable = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        const QString text = m_action->text();
        const qsizetype mnemonic = mnemonicIndex(text);
        if (t == QAccessible::Name) {
            QString name = text;
            if (mnemonic != -1)
                name.remove(mnemonic, 1);
            return name.replace(QStringLiteral("&&"), QStringLiteral("&"));
        }
        if (t == QAccessible::Accelerator) {
            if (!m_action->shortcut().isEmpty())
                return m_action->shortcut().toString();
            if (mnemonic != -1)
                return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText)
                       + text.at(mnemonic + 1);
        }
        return QString();
    }

    void setText(QAccessible::Text, const QString &) override { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                       ? static_cast<QAccessibleActionInterface *>(this)
                       : nullptr;
    }

    QStringList actionNames() const override
    {
        if (m_action->isSeparator())
            return {};
        return {m_action->menu() ? showMenuAction() : pressAction()};
    }

    void doAction(const QString &actionName) override
    {
        if (!m_action->isEnabled())
            return;
        if (actionName == pressAction()) {
            // Posted to the action: gone with it, if it goes first.
            QMetaObject::invokeMethod(m_action, &QAction::trigger, Qt::QueuedConnection);
        } else if (actionName == showMenuAction()) {
            if (m_action->menu() && m_action->menu()->isVisible())
                m_action->menu()->hide();
            else
                m_bar->setActiveAction(m_action);
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QMenuBar> m_bar;
    QPointer<QAction> m_action;
};

} // namespace

QAccessibleInterface *newMenuBarItemAccessible(QAction *action)
{
    QMenuBar *bar = nullptr;
    const QList<QObject *> places = action->associatedObjects();
    for (QObject *place : places) {
        if ((bar = qobject_cast<QMenuBar *>(place)))
            break;
    }
    if (!bar)
        return nullptr;
    // Besides the bar, an item stands in the menu of the bar's overflow button (») once the
    // bar was too narrow for it, even after it fits again: still the bar's item. An action in
    // other places too is left to Qt.
    for (QObject *place : places) {
        auto *menu = qobject_cast<QMenu *>(place);
        if (place != bar && !(menu && menu->parentWidget() == bar))
            return nullptr;
    }
    return new MenuBarItemAccessible(bar, action);
}
