// Preloaded into the real program by failure.sh: QPainter::begin fails on a bitmap of a mark
// area's size, 26 × 26 pixels, as it fails on a bitmap that could not be had; everything
// else is painted by Qt's own.
#include <QImage>
#include <QPainter>

#include <dlfcn.h>

bool QPainter::begin(QPaintDevice *device)
{
    if (device->devType() == QInternal::Image
        && static_cast<QImage *>(device)->size() == QSize(26, 26))
        return false;
    using Begin = bool (*)(QPainter *, QPaintDevice *);
    static const auto qtBegin =
            reinterpret_cast<Begin>(dlsym(RTLD_NEXT, "_ZN8QPainter5beginEP12QPaintDevice"));
    return qtBegin(this, device);
}
