// The picture control: shows nothing until asked for its drawing surface, then shows
// that surface's bitmap opaque at its top-left corner, unscaled.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <memory>

struct TPen {
    QColor color = Qt::black;
    int width = 1;
};

struct TBrush {
    QColor color = Qt::white;
};

// A drawing surface over a bitmap of its control's size. Coordinates are the control's
// pixels; the bitmap is backed at the screen's device pixel ratio.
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

private:
    void changed();

    QWidget *m_owner;
    QImage m_bitmap;
    QPoint m_penPos;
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
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<TCanvas> m_canvas;
};
