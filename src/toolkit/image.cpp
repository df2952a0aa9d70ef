// Drawing without anti-aliasing, with round ends and joins, clipped to the bitmap.
#include "toolkit/image.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <stdexcept>

namespace {

// A bitmap that could not be had (no memory, no size) must not pass for a drawing.
void beginOn(QPainter &painter, QImage &bitmap)
{
    if (!painter.begin(&bitmap))
        throw std::runtime_error("Рисование на этой картинке невозможно");
}

// Qt centres an aliased stroke half a device pixel off its coordinates, which at ratio 1 is
// the middle of the bitmap pixel they name. At a higher ratio the middle of that pixel lies
// (ratio - 1) / 2 device pixels further right and down; the shift puts the stroke there, so
// that it covers the same pixels as at ratio 1, only finer.
void strokeWith(QPainter &painter, const TPen &pen)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (ratio != 1) {
        const qreal shift = (1 - 1 / ratio) / 2;
        painter.translate(shift, shift);
    }
    painter.setPen(QPen(pen.color, pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// Screen readers present a picture control as an image, by its accessible name and
// description; a plain widget would pass for an empty filler.
QAccessibleInterface *pictureAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TImage") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

TCanvas::TCanvas(QWidget *owner)
    : m_owner(owner)
{
    const qreal ratio = owner->devicePixelRatioF();
    const QSize deviceSize(int(std::ceil(owner->width() * ratio)),
                           int(std::ceil(owner->height() * ratio)));
    m_bitmap = QImage(deviceSize, QImage::Format_RGB32);
    m_bitmap.setDevicePixelRatio(ratio);
    m_bitmap.fill(Qt::white);
}

void TCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    QPainter painter;
    beginOn(painter, m_bitmap);
    // The brush covers every pixel of the rectangle, then the pen outlines it: filled by
    // the outline's path, at a ratio above 1 the round corners of a thin outline would
    // leave the device pixels at the far corners untouched.
    painter.fillRect(QRectF(x1, y1, x2 - x1, y2 - y1), brush.color);
    strokeWith(painter, pen);
    // QPainter's outline of a w-wide rectangle covers w + 1 pixels.
    painter.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    painter.end();
    changed();
}

void TCanvas::moveTo(int x, int y)
{
    m_penPos = QPoint(x, y);
}

void TCanvas::lineTo(int x, int y)
{
    QPainter painter;
    beginOn(painter, m_bitmap);
    strokeWith(painter, pen);
    painter.drawLine(m_penPos, QPoint(x, y));
    painter.end();
    m_penPos = QPoint(x, y);
    changed();
}

void TCanvas::changed()
{
    m_owner->update();
}

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pictureAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
}

TImage::~TImage() = default;

TCanvas &TImage::canvas()
{
    if (!m_canvas) {
        m_canvas = std::make_unique<TCanvas>(this);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return *m_canvas;
}

void TImage::paintEvent(QPaintEvent *)
{
    if (!m_canvas)
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_canvas->bitmap());
}
