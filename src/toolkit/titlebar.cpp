// A title bar of the window's own, with a close button only, drawn like Qt's own Wayland
// frame (its bradient decoration) so that the window looks like the program's other ones.
#include "toolkit/titlebar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

namespace {

// Qt's frame: a bar of 30 pixels and borders of 3, a close button of 18 pixels 8 from the
// right edge, the title 14 pixels high, all in the application palette's window colours.
constexpr int barHeight = 30;
constexpr int border = 3;
constexpr int buttonSize = 18;
constexpr int buttonRightMargin = 8;
constexpr int buttonSpacing = 5;
constexpr int iconSize = 22;
constexpr int iconTop = 4;
constexpr int titlePixelSize = 14;

constexpr char frameName[] = "ownFrame";

QColor inkOf(const QWidget *widget)
{
    const QPalette palette = QApplication::palette();
    return widget->isActiveWindow() ? palette.color(QPalette::Active, QPalette::WindowText)
                                    : palette.color(QPalette::Disabled, QPalette::WindowText);
}

class CloseButton : public QAbstractButton
{
public:
    explicit CloseButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        // Out of the tab order, as the compositor's buttons are; a screen reader finds it.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Закрыть"));
        setFixedSize(buttonSize, buttonSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(inkOf(this));
        pen.setWidth(2);
        painter.setPen(pen);
        const qreal cross = height() / 2.3;
        const QPointF middle = QRectF(rect()).center();
        const QRectF box(middle.x() - cross / 2, middle.y() - cross / 2, cross, cross);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.topRight());
    }
};

// The frame lies under the form's controls and covers the whole form: it paints the bar
// and the borders, and leaves the inside to the form's own background.
class Frame : public QWidget
{
public:
    explicit Frame(QWidget *form)
        : QWidget(form)
        , m_close(new CloseButton(this))
    {
        setObjectName(QLatin1String(frameName));
        setGeometry(form->rect());
        m_close->move(width() - buttonRightMargin - buttonSize, (barHeight - buttonSize) / 2);
        connect(m_close, &QAbstractButton::clicked, form, &QWidget::close);
        form->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor ground = QApplication::palette().color(QPalette::Active, QPalette::Window);
        painter.fillRect(0, 0, width(), barHeight, ground);
        painter.fillRect(0, barHeight, border, height() - barHeight, ground);
        painter.fillRect(width() - border, barHeight, border, height() - barHeight, ground);
        painter.fillRect(0, height() - border, width(), border, ground);

        const QIcon icon = window()->windowIcon();
        const int iconLeft = border + buttonSpacing;
        if (!icon.isNull())
            icon.paint(&painter, QRect(iconLeft, iconTop, iconSize, iconSize));

        QFont font = painter.font();
        font.setPixelSize(titlePixelSize);
        painter.setFont(font);
        painter.setPen(inkOf(this));
        const int titleLeft = iconLeft + (icon.isNull() ? 0 : iconSize + buttonSpacing);
        const QRect title(titleLeft, 0, m_close->x() - buttonSpacing - titleLeft, barHeight);
        // Centred in the whole bar, as Qt centres it, clipped before the button.
        painter.setClipRect(title);
        painter.drawText(QRect(0, 0, width(), barHeight), Qt::AlignCenter, window()->windowTitle());
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && event->position().y() < barHeight
            && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
        else
            event->ignore();
    }

    // The window is told when it becomes active or stops being so, and the bar's ink with it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::ActivationChange) {
            update();
            m_close->update();
        }
        return false;
    }

private:
    QAbstractButton *m_close;
};

} // namespace

bool framedByQt(QWindow *shown)
{
    return shown && shown->isVisible() && shown->frameMargins().top() > 0;
}

void frameWithCloseOnly(QWidget *form)
{
    if (form->findChild<QWidget *>(QLatin1String(frameName), Qt::FindDirectChildrenOnly))
        return;
    const QList<QWidget *> controls = form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls)
        control->move(control->pos() + QPoint(border, barHeight));
    form->setFixedSize(form->width() + 2 * border, form->height() + barHeight + border);
    // Without the hints of the buttons: Qt drops the frameless hint when it finds one.
    form->setWindowFlags(form->windowType() | Qt::FramelessWindowHint);
    auto *frame = new Frame(form);
    frame->lower();
    auto *close = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), form);
    close->setContext(Qt::WindowShortcut);
    QObject::connect(close, &QShortcut::activated, form, &QWidget::close);
}
