/*
 * Turns Qt paint events into a device-pixel paint of the view's objects and converts between
 * window and device pixels at the screen's ratio. paintEvent grows the update region to device
 * pixels, and PaintObjects paints objects from the last index to the first, then fills the
 * remaining background and paints the pushed overlays in the reverse of the order they were
 * pushed. Window rectangles are grown outward when converted, so no partly covered pixel is left
 * out.
 */
#include "view/KelViewControl.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

TKelViewControl::TKelViewControl(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted by the view itself, and on resize only what is
    // new needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_StaticContents);
}

TKelViewControl::~TKelViewControl() = default;

// Floors, so a point inside a device pixel maps to that pixel; at ratio 1.5 window x 3.5 gives
// 5.25 and so device x 5.
TPoint TKelViewControl::ToDevicePoint(const QPointF& point) const {
    const double scale = DeviceScale();
    return TPoint{static_cast<int32_t>(std::floor(point.x() * scale)),
                  static_cast<int32_t>(std::floor(point.y() * scale))};
}

// Lengths round to the nearest device pixel.
int32_t TKelViewControl::ToDeviceLength(int length) const {
    return static_cast<int32_t>(std::lround(length * DeviceScale()));
}

// Left and top floor while right and bottom ceil, so every device pixel touched is covered; at
// ratio 1.5 device 1 to 4 becomes window 0 to 3.
QRect TKelViewControl::ToWindowRect(const TRect& deviceRect) const {
    const double scale = DeviceScale();
    const int left = static_cast<int>(std::floor(deviceRect.Left / scale));
    const int top = static_cast<int>(std::floor(deviceRect.Top / scale));
    const int right = static_cast<int>(std::ceil(deviceRect.Right / scale));
    const int bottom = static_cast<int>(std::ceil(deviceRect.Bottom / scale));
    return QRect(left, top, right - left, bottom - top);
}

QRegion TKelViewControl::ToDeviceRegion(const QRegion& region) const {
    const double scale = DeviceScale();
    // At ratio 1 the region is already in device pixels.
    if (scale == 1)
        return region;
    QRegion result;
    for (const QRect& rect : region) {
        const int left = static_cast<int>(std::floor(rect.left() * scale));
        const int top = static_cast<int>(std::floor(rect.top() * scale));
        const int right = static_cast<int>(std::ceil((rect.left() + rect.width()) * scale));
        const int bottom = static_cast<int>(std::ceil((rect.top() + rect.height()) * scale));
        result += QRect(left, top, right - left, bottom - top);
    }
    return result;
}

// Empty rectangles are skipped instead of being turned into an update.
void TKelViewControl::InvalidateDeviceRect(const TRect& deviceRect) {
    if (!deviceRect.IsEmpty())
        update(ToWindowRect(deviceRect));
}

void TKelViewControl::paintEvent(QPaintEvent* event) {
    // When the canvas cannot start, nothing is painted and the window keeps what it showed.
    if (!ViewCanvas.BeginPaint(ToDeviceRegion(event->region()), DeviceScale()))
        return;
    PaintObjects();
    QPainter window(this);
    ViewCanvas.EndPaint(window);
}

void TKelViewControl::PaintObjects() {
    TKelViewCanvas& canvas = ViewCanvas;
    const TKelMapMode& mapMode = canvas.MapMode;
    for (int i = Objects.Count() - 1; i >= 0; --i) {
        TKelViewObject& object = Objects.Items(i);
        if (!object.Visible() || !canvas.ClipMeets(object.GetUpdateRect(mapMode)) ||
            !object.IsVisibleOn(canvas))
            continue;
        // The clip saved here still holds the object's own opaque part, so
        // its overlay may cover it, but nothing of the objects above.
        const bool pushed = (object.Flags & vfHasOverlayPart) != 0 &&
                            canvas.ClipMeets(object.GetOverlayRect(mapMode));
        // The push comes before the opaque paint, so the saved clip still includes the object's
        // own opaque area.
        if (pushed)
            canvas.PushClip(object);
        if ((object.Flags & vfHasOpaquePart) != 0 &&
            canvas.ClipMeets(object.GetOpaqueRect(mapMode)))
            object.PaintOpaque(canvas);
        // Objects with no pushed overlay finish now; the others finish after their overlay is
        // painted.
        if (!pushed)
            object.PaintDone();
    }
    // The background fills only what remains of the clip, before any overlay is drawn over it.
    canvas.FillBackground();
    TKelViewObject* object = nullptr;
    // Overlays come off the stack in the reverse of the order they were pushed, each painted in
    // the clip saved for it.
    while (canvas.PopClip(object)) {
        object->PaintOverlay(canvas);
        object->PaintDone();
    }
}
