// Drawing without anti-aliasing, with round ends and joins, clipped to the bitmap.
#include "toolkit/image.h"

#include "toolkit/application.h"
#include "toolkit/contrast.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// A bitmap that could not be had (no memory, no size) must not pass for a drawing: the
// failure is reported, and whoever drew goes on.
bool beginOn(QPainter &painter, QImage &bitmap)
{
    if (!bitmap.isNull() && painter.begin(&bitmap))
        return true;
    TApplication::reportFailure(QStringLiteral("Рисование на этой картинке невозможно"));
    return false;
}

// Qt centres an aliased stroke half a device pixel off its coordinates, which at ratio 1 is
// the middle of the bitmap pixel they name. At a higher ratio the middle of that pixel lies
// (ratio - 1) / 2 device pixels further right and down; the shift puts the stroke there, so
// that it covers the same pixels as at ratio 1, only finer.
void strokeWith(QPainter &painter, const QColor &color, int width)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (ratio != 1) {
        const qreal shift = (1 - 1 / ratio) / 2;
        painter.translate(shift, shift);
    }
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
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
    const Drawing drawing{true, QPoint(x1, y1), QPoint(x2, y2), pen.color, pen.width, brush.color};
    if (!draw(drawing))
        return;
    // What a rectangle covers whole is gone: nothing before it needs keeping.
    if (QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).contains(m_owner->rect()))
        m_drawings.clear();
    m_drawings.append(drawing);
    changed();
}

void TCanvas::moveTo(int x, int y)
{
    m_penPos = QPoint(x, y);
}

void TCanvas::lineTo(int x, int y)
{
    // A line has no fill; the brush is kept only to fill the record.
    const Drawing drawing{false, m_penPos, QPoint(x, y), pen.color, pen.width, brush.color};
    m_penPos = QPoint(x, y);
    if (!draw(drawing))
        return;
    m_drawings.append(drawing);
    changed();
}

void TCanvas::redraw()
{
    m_bitmap.fill(Qt::white);
    for (const Drawing &drawing : std::as_const(m_drawings))
        draw(drawing);
    changed();
}

QColor TCanvas::resolved(const TColor &color, bool stroke) const
{
    if (color.isSystem() || !stroke)
        return color.rgb();
    return readableOn(color.rgb(), m_owner->palette().color(QPalette::Window), 3.0);
}

bool TCanvas::draw(const Drawing &drawing)
{
    QPainter painter;
    if (!beginOn(painter, m_bitmap))
        return false;
    const QColor penColor = resolved(drawing.pen, true);
    if (drawing.rectangle) {
        const QPoint from = drawing.from;
        const QPoint to = drawing.to;
        // The brush covers every pixel of the rectangle, then the pen outlines it: filled by
        // the outline's path, at a ratio above 1 the round corners of a thin outline would
        // leave the device pixels at the far corners untouched.
        painter.fillRect(QRectF(from.x(), from.y(), to.x() - from.x(), to.y() - from.y()),
                         resolved(drawing.brush, false));
        strokeWith(painter, penColor, drawing.penWidth);
        // QPainter's outline of a w-wide rectangle covers w + 1 pixels.
        painter.drawRect(QRect(from.x(), from.y(), to.x() - from.x() - 1, to.y() - from.y() - 1));
    } else {
        strokeWith(painter, penColor, drawing.penWidth);
        painter.drawLine(drawing.from, drawing.to);
    }
    painter.end();
    return true;
}

void TCanvas::changed()
{
    m_owner->update();
}

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{ }

TImage::~TImage() = default;

TCanvas &TImage::canvas()
{
    if (!m_canvas) {
        m_canvas = std::make_unique<TCanvas>(this);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return *m_canvas;
}

void TImage::changeEvent(QEvent *event)
{
    // The window's colours changed with the desktop's scheme (scheme.h).
    if (event->type() == QEvent::PaletteChange && m_canvas)
        m_canvas->redraw();
    QWidget::changeEvent(event);
}

void TImage::paintEvent(QPaintEvent *)
{
    if (!m_canvas)
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_canvas->bitmap());
}
