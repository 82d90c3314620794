#include "view/KelCanvasPainter.h"

#include "imaging/KelPixelReduce.h"
#include "imaging/KelPixels.h"

#include <QImage>
#include <QPainter>

namespace {

// The pixels as a read-only QImage sharing their memory; null for other
// formats.
QImage WrapPixels(const TKelPixels& pixels) {
    if (pixels.PixelFormat != PF_BGR24 || pixels.Bits == nullptr)
        return QImage();
    return QImage(static_cast<const uchar*>(pixels.Bits), pixels.Width, pixels.Height,
                  pixels.Stride, QImage::Format_BGR888);
}

QRectF ToQRectF(const TRect& rect) {
    return QRectF(rect.Left, rect.Top, rect.Width(), rect.Height());
}

} // namespace

bool TKelCanvasPainter::DrawPixels(const TKelPixels& pixels, const TRect& destRect,
                                   const TRect* sourceRect, const TRect* clipRect) {
    const QImage image = WrapPixels(pixels);
    if (image.isNull())
        return false;
    const TRect bounds = pixels.Bounds();
    const TRect source = sourceRect != nullptr ? *sourceRect : bounds;
    TRect inside;
    if (!IntersectRect(inside, source, bounds) || inside != source)
        return false;
    TRect visible = destRect;
    if (destRect.IsEmpty() || (clipRect != nullptr && !IntersectRect(visible, destRect, *clipRect)))
        return true;
    const double scaleX = static_cast<double>(source.Width()) / destRect.Width();
    const double scaleY = static_cast<double>(source.Height()) / destRect.Height();
    if (scaleX > 1 || scaleY > 1) {
        // Qt's filtered drawing of 24-bit images is slow: the reduction is
        // ours, the painter only places it under its clip.
        QImage reduced(visible.Width(), visible.Height(), QImage::Format_BGR888);
        if (reduced.isNull())
            return false;
        TKelPixels target;
        target.Wrap(visible, reduced.bits(), PF_BGR24,
                    static_cast<int32_t>(reduced.bytesPerLine()));
        if (!ReducePixels(pixels, source, destRect, target))
            return false;
        Painter.drawImage(QPoint(visible.Left, visible.Top), reduced);
        return true;
    }
    // Enlarged or 1:1, nearest neighbour. Only the source area under the
    // visible part is drawn, which keeps Qt's coordinates small at high zoom.
    const QRectF from(source.Left - bounds.Left + (visible.Left - destRect.Left) * scaleX,
                      source.Top - bounds.Top + (visible.Top - destRect.Top) * scaleY,
                      visible.Width() * scaleX, visible.Height() * scaleY);
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Painter.drawImage(ToQRectF(visible), image, from);
    Painter.restore();
    return true;
}

bool TKelCanvasPainter::PrintPixels(const TKelPixels& pixels, const TRect& rect) {
    const QImage image = WrapPixels(pixels);
    if (image.isNull())
        return false;
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    Painter.drawImage(ToQRectF(rect), image);
    Painter.restore();
    return true;
}
