// A nested event loop that runs for as long as the modal window is shown, and the focus
// given back from the menu bar after it.
#include "toolkit/modal.h"

#include "toolkit/titlebar.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

QPointer<QWidget> focusBeforeMenu;

class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget *form, QEventLoop *loop)
        : m_form(form)
        , m_loop(loop)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A spontaneous hide (the window manager unmapping the window) leaves it shown.
        if (watched == m_form && event->type() == QEvent::Hide && !m_form->isVisible())
            m_loop->quit();
        return false;
    }

private:
    QWidget *m_form;
    QEventLoop *m_loop;
};

// The window a modal one opens over: the active one, or, where none is active (a Wayland
// compositor tells a client only of the windows it gave the keyboard to), the shown one.
QWidget *openerOf(QWidget *form)
{
    QWidget *active = QApplication::activeWindow();
    if (active && active != form)
        return active;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != form && window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

} // namespace

void keepFocusThroughMenus()
{
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *old, QWidget *now) {
        if (qobject_cast<QMenuBar *>(now) && old && old->window() == now->window())
            focusBeforeMenu = old;
    });
}

void showModal(QWidget *form)
{
    QPointer<QWidget> guard(form);
    QPointer<QWidget> returnTo = QApplication::focusWidget();
    if (qobject_cast<QMenuBar *>(returnTo.data()))
        returnTo = focusBeforeMenu;
    const Qt::WindowModality modality = form->windowModality();
    form->setWindowModality(Qt::ApplicationModal);
    // A Wayland compositor keeps the window above the one it blocks only when told it is
    // that window's transient child. X11 window managers keep it above the program's other
    // windows already, and there it stays as it was: a window with a transient parent
    // counts as active in Qt while its parent is.
    QWidget *opener = openerOf(form);
    if (opener && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Where Qt frames the opener itself, it would frame this window with minimise and
        // maximise buttons too, whatever it is told.
        if (form->minimumSize() == form->maximumSize() && framedByQt(opener->windowHandle()))
            frameWithCloseOnly(form);
        form->winId();
        opener->winId();
        form->windowHandle()->setTransientParent(opener->windowHandle());
    }

    QEventLoop loop;
    HideWatcher watcher(form, &loop);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->show();
    form->raise();
    form->activateWindow();
    if (form->isVisible())
        loop.exec(QEventLoop::DialogExec);

    if (guard) {
        form->removeEventFilter(&watcher);
        form->setWindowModality(modality);
    }
    // In a window not yet active again this only marks the control that takes the focus
    // when the window is activated, which tells screen readers of it as of any focus.
    if (returnTo && returnTo->window() != form
        && qobject_cast<QMenuBar *>(returnTo->window()->focusWidget()))
        returnTo->setFocus(Qt::MenuBarFocusReason);
}
