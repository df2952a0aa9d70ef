// The system caret of Windows at the focused field's drawn cursor.
#include "toolkit/systemcaret.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "toolkit/fieldcursor.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethod>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QWindow>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <vector>

namespace {

// Qt's own input context keeps a caret too, for the input panel and the input methods: it
// makes one, a pixel wide and none high, when a click or a key's release asks for the input
// panel, and moves it to the field's input-method rectangle, which begins a few pixels left
// of the drawn cursor and is measured before the field has scrolled its text (a field scrolls
// as it paints). So the caret here is placed again after each of these: after Qt's own
// handlers of the rectangle's change (connected before this one), after a key's release and a
// click (queued: Qt's handler comes once the event is through), and after each paint of the
// field (queued: the cursor is drawn by then). A caret of another size or window than ours is
// taken for Qt's and replaced; the thread has one caret, so ours then is the only one.
class SystemCaret : public QObject
{
public:
    explicit SystemCaret(QObject *parent)
        : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { follow(now); });
        connect(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, this,
                &SystemCaret::place);
    }
    ~SystemCaret() override { destroy(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_field) {
            switch (event->type()) {
            case QEvent::Paint:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonRelease:
            case QEvent::Move:
            case QEvent::Resize:
                placeSoon();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void follow(QWidget *now)
    {
        auto *field = qobject_cast<QLineEdit *>(now);
        if (field != m_field) {
            if (m_field)
                m_field->removeEventFilter(this);
            m_field = field;
            if (field)
                field->installEventFilter(this);
        }
        place();
        // Qt's input context hears of the new focus after this, and may end the caret.
        placeSoon();
    }

    void placeSoon()
    {
        if (m_soon)
            return;
        m_soon = true;
        QMetaObject::invokeMethod(
                this,
                [this] {
                    m_soon = false;
                    place();
                },
                Qt::QueuedConnection);
    }

    void place()
    {
        QLineEdit *field = m_field;
        QWindow *window = field && field->hasFocus() && field->isVisible()
                                  ? field->window()->windowHandle()
                                  : nullptr;
        if (!window || !window->handle()) {
            destroy();
            return;
        }
        const auto hwnd = reinterpret_cast<HWND>(window->winId());
        const qreal ratio = window->devicePixelRatio();
        // The rectangle is one line high and a pixel more; the cursor is drawn a few pixels
        // in, from the top of the line to its bottom.
        const QRect rectangle = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint top = field->mapTo(field->window(),
                                        QPoint(rectangle.x() + fieldCursorInset, rectangle.y()));
        const int cursorWidth =
                field->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, field);
        const QSize size(qMax(1, qRound(qMax(1, cursorWidth) * ratio)),
                         qMax(1, qRound((rectangle.height() - 1) * ratio)));
        const POINT at{qRound(top.x() * ratio), qRound(top.y() * ratio)};

        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        const bool have = GetGUIThreadInfo(GetCurrentThreadId(), &info) && info.hwndCaret == hwnd;
        const bool ours = have && hwnd == m_window
                          && info.rcCaret.right - info.rcCaret.left == size.width()
                          && info.rcCaret.bottom - info.rcCaret.top == size.height();
        if (!ours && !create(hwnd, size))
            return;
        if (!ours || info.rcCaret.left != at.x || info.rcCaret.top != at.y)
            SetCaretPos(at.x, at.y);
    }

    // A caret of the cursor's size whose bitmap is all zeros: shown, so that everything that
    // follows the caret takes it for the text cursor, but inverting no pixel.
    bool create(HWND hwnd, const QSize &size)
    {
        const int rowBytes = (size.width() + 15) / 16 * 2;
        const std::vector<unsigned char> zeros(size_t(rowBytes) * size.height(), 0);
        HBITMAP bitmap = CreateBitmap(size.width(), size.height(), 1, 1, zeros.data());
        if (!bitmap)
            return false;
        // Replaces whatever caret the thread has.
        if (!CreateCaret(hwnd, bitmap, 0, 0)) {
            DeleteObject(bitmap);
            return false;
        }
        ShowCaret(hwnd);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        m_bitmap = bitmap;
        m_window = hwnd;
        return true;
    }

    void destroy()
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (GetGUIThreadInfo(GetCurrentThreadId(), &info) && info.hwndCaret)
            DestroyCaret();
        m_window = nullptr;
        if (m_bitmap) {
            DeleteObject(m_bitmap);
            m_bitmap = nullptr;
        }
    }

    QPointer<QLineEdit> m_field;
    HWND m_window = nullptr;
    HBITMAP m_bitmap = nullptr;
    bool m_soon = false;
};

} // namespace

void followFieldsWithSystemCaret()
{
    static SystemCaret *caret = new SystemCaret(qApp);
    Q_UNUSED(caret)
}

#else

void followFieldsWithSystemCaret() { }

#endif
