// A nested event loop that runs for as long as the modal window is shown.
#include "toolkit/modal.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {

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

} // namespace

void showModal(QWidget *form)
{
    QPointer<QWidget> guard(form);
    const Qt::WindowModality modality = form->windowModality();
    form->setWindowModality(Qt::ApplicationModal);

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
}
