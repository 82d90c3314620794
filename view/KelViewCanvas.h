// The drawing surface view objects paint on during one paint of a view: an
// off-screen B,G,R image covering the update box, a painter bound to it, the
// view's map mode, direct pixel access and a stack of saved clip regions.
// Every coordinate here is in device pixels of the window (physical pixels).
#pragma once

#include "core/KelTypes.h"
#include "imaging/KelCanvasPixels.h"
#include "view/KelViewState.h"
#include "view/geometry/KelMapMode.h"

#include <QImage>
#include <QRegion>
#include <QRgb>

#include <cstddef>
#include <memory>
#include <vector>

class QPainter;
class TKelViewObject;

class TKelViewCanvas {
public:
    TKelViewCanvas();
    TKelViewCanvas(const TKelViewCanvas&) = delete;
    TKelViewCanvas& operator=(const TKelViewCanvas&) = delete;
    ~TKelViewCanvas();

    // Starts painting updateRegion: a surface as large as the region's
    // bounding box, clipped to the region. False, and nothing started, when
    // the region is empty or the surface cannot be had. devicePixelRatio is
    // the window's physical pixels per window pixel.
    bool BeginPaint(const QRegion& updateRegion, double devicePixelRatio);
    // Copies the update box to the same place in the window (window paints
    // in the window's own coordinates) and releases the surface.
    void EndPaint(QPainter& window);

    // Saves the current clip with view on top of the clip stack.
    void PushClip(TKelViewObject& view);
    // Restores the clip saved last and gives its object; false when the
    // stack is empty.
    bool PopClip(TKelViewObject*& view);

    bool ClipMeets(const TRect& rect) const;
    // Takes rect out of the clip, as an opaque part does once painted.
    void ExcludeClipRect(const TRect& rect);
    // Bounding box of the clip.
    TRect GetClipBox() const;
    const QRegion& Clip() const { return CurrentClip; }
    // Fills what is left of the clip with BackgroundColor.
    void FillBackground();

    // The painter on the surface, valid between BeginPaint and EndPaint.
    QPainter& Canvas() const { return *Painter; }

    // The colour nothing covers.
    static constexpr QRgb BackgroundColor = qRgb(64, 64, 64);

    TKelMapMode MapMode;
    // The surface during a paint; bounds UpdateRect.
    TKelCanvasPixels Pixels;
    QRegion UpdateRegion;
    TRect UpdateRect;

private:
    void ApplyClip();

    QImage Surface;
    std::unique_ptr<QPainter> Painter;
    QRegion CurrentClip;
    double DevicePixelRatio = 1;
    // Entries are reused from paint to paint; ClipDepth of them are in use.
    std::vector<TKelViewState> ClipStack;
    size_t ClipDepth = 0;
};
