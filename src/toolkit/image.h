// The picture control: shows nothing until asked for its drawing surface, then shows
// that surface's bitmap opaque at its top-left corner, unscaled.
#pragma once

#include "toolkit/colors.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <memory>

struct TPen
{
    TColor color = Qt::black;
    int width = 1;
};

struct TBrush
{
    TColor color = Qt::white;
};

// A drawing surface over a bitmap of its control's size. Coordinates are the control's
// pixels; the bitmap is backed at the screen's device pixel ratio.
//
// Colours follow the desktop's scheme: the surface keeps what was drawn since it was last
// covered whole, and draws it again when the scheme changes, a system colour (TColor)
// as the scheme has it now. A line or outline in a fixed colour is drawn in the shade of
// its hue nearest to it that stands out 3:1 from the window behind the control, so that
// a green mark stays a visible green on a dark window.
//
// A drawing that cannot be made, on a bitmap that could not be had, is reported as a failure
// (TApplication::reportFailure) and leaves the surface as it was; the pen still moves.
class TCanvas
{
public:
    explicit TCanvas(QWidget *owner);

    TPen pen;
    TBrush brush;

    // Outlines with the pen and fills with the brush the pixels from (x1, y1) up to,
    // but not including, (x2, y2).
    void rectangle(int x1, int y1, int x2, int y2);
    void moveTo(int x, int y);
    // Draws from the pen position to (x, y) and leaves the pen there.
    void lineTo(int x, int y);

    const QImage &bitmap() const { return m_bitmap; }
    QPoint penPos() const { return m_penPos; }

    // Draws everything kept again, in the colours of the scheme now.
    void redraw();

private:
    struct Drawing
    {
        bool rectangle;
        QPoint from;
        QPoint to;
        TColor pen;
        int penWidth;
        TColor brush;
    };

    // False, with the failure reported, when the bitmap cannot be drawn on.
    bool draw(const Drawing &drawing);
    QColor resolved(const TColor &color, bool stroke) const;
    void changed();

    QWidget *m_owner;
    QImage m_bitmap;
    QPoint m_penPos;
    QList<Drawing> m_drawings;
};

class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);
    ~TImage() override;

    // Creates the surface on first use; every later call returns the same one.
    TCanvas &canvas();
    bool hasPicture() const { return m_canvas != nullptr; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<TCanvas> m_canvas;
};
