// Drawing without anti-aliasing, with round ends and joins, clipped to the bitmap.
#include "toolkit/image.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <stdexcept>

namespace {

// A bitmap that could not be had (no memory, no size) must not pass for a drawing.
void beginOn(QPainter &painter, QImage &bitmap, const TPen &pen)
{
    if (!painter.begin(&bitmap))
        throw std::runtime_error("Рисование на этой картинке невозможно");
    painter.setPen(QPen(pen.color, pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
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
    beginOn(painter, m_bitmap, pen);
    painter.setBrush(brush.color);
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
    beginOn(painter, m_bitmap, pen);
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
