// Placing a window at its designed corner without letting it run off a small screen.
#include "toolkit/placement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

int along(int designed, int areaStart, int areaLength, int frameLength)
{
    if (frameLength >= areaLength)
        return areaStart;
    return std::clamp(designed, areaStart, areaStart + areaLength - frameLength);
}

QMargins frameMargins(const QWidget *form)
{
    const QWindow *window = form->windowHandle();
    return window ? window->frameMargins() : QMargins();
}

// Before the window manager has framed a window, Qt takes its frame to be nothing. The
// frame of a window of ours that is framed already is a better guess: the window manager
// most likely draws the same one, and the window then needs no correction once it shows.
QMargins guessFrameMargins(const QWidget *form)
{
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != form && other->isVisible()) {
            const QMargins margins = frameMargins(other);
            if (!margins.isNull())
                return margins;
        }
    }
    return {};
}

// Places the window on its first showing and watches it until the window manager has
// framed it; then corrects the place for the real frame and goes.
class DesignedPlace : public QObject
{
public:
    DesignedPlace(QWidget *form, const QPoint &designed)
        : QObject(form)
        , m_form(form)
        , m_designed(designed)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_form && event->type() == QEvent::Show && !m_window) {
            m_window = m_form->windowHandle();
            if (!m_window) {
                done();
                return false;
            }
            const QPoint corner = cornerFor(guessFrameMargins(m_form));
            if (corner != m_window->framePosition()) {
                // The window exists but is not mapped yet. Only a place given for the
                // frame's corner has the window manager put the frame there whatever its
                // size; QWidget::move() would now place the inside of the frame, and
                // the widget has to agree with its window or its showing undoes this.
                m_form->move(corner);
                m_window->setFramePosition(corner);
            }
            // Qt asks the window manager for the frame only when asked for it, and asked
            // before the window is exposed it may get a frame still being made.
            m_window->installEventFilter(this);
        } else if (watched == m_window && event->type() == QEvent::Expose
                   && m_window->isExposed()) {
            const QPoint corner = cornerFor(m_window->frameMargins());
            if (corner != m_window->framePosition())
                m_form->move(corner);
            done();
        } else if (watched == m_form && event->type() == QEvent::Hide && m_window
                   && !m_form->isVisible()) {
            done();
        }
        return false;
    }

private:
    QPoint cornerFor(const QMargins &margins) const
    {
        const QScreen *screen = m_form->screen();
        if (!screen)
            return m_window->framePosition();
        return placeOnScreen(screen->availableGeometry(), m_form->size().grownBy(margins),
                             m_designed);
    }

    void done()
    {
        m_form->removeEventFilter(this);
        if (m_window)
            m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget *m_form;
    QPoint m_designed;
    QPointer<QWindow> m_window;
};

} // namespace

QPoint placeOnScreen(const QRect &available, const QSize &frame, const QPoint &designed)
{
    return {along(designed.x(), available.left(), available.width(), frame.width()),
            along(designed.y(), available.top(), available.height(), frame.height())};
}

void placeAtDesignedCorner(QWidget *form, const QPoint &designed)
{
    // Until it shows, the window stands at its designed corner, as the layout has it.
    form->move(designed);
    new DesignedPlace(form, designed);
}
