/*
 * Provides the default geometry, painting and hit testing of view objects. Both parts cover Bounds
 * mapped to the device through the map mode, and the update rectangle joins only the parts the
 * flags say exist. Hit tests compare a device point or rectangle with those mapped bounds, and
 * widen them by the tolerance to find near misses. Stand-alone Paint runs the opaque part, then
 * the overlay, then PaintDone, always in that order.
 */
#include "view/KelViewObject.h"

#include "view/geometry/KelMapMode.h"
#include "view/geometry/KelViewGeometry.h"

namespace {

// Half-open: Left and Top lie inside, Right and Bottom do not, so a point at rect.Right misses. An
// unnormalised rectangle (Right below Left) holds no point.
bool PointInRect(const TRect& rect, const TPoint& point) {
    return rect.Left <= point.X && point.X < rect.Right && rect.Top <= point.Y &&
           point.Y < rect.Bottom;
}

TRect GrowRect(const TRect& rect, int32_t by) {
    return TRect{rect.Left - by, rect.Top - by, rect.Right + by, rect.Bottom + by};
}

} // namespace

void TKelViewObject::SetVisible(bool value) {
    if (value)
        Flags |= vfVisible;
    else
        Flags &= static_cast<uint8_t>(~vfVisible);
}

TRect TKelViewObject::GetUpdateRect(const TKelMapMode& mapMode) const {
    if ((Flags & vfHasOpaquePart) != 0) {
        const TRect opaque = GetOpaqueRect(mapMode);
        return (Flags & vfHasOverlayPart) != 0 ? UnionRect(opaque, GetOverlayRect(mapMode))
                                               : opaque;
    }
    if ((Flags & vfHasOverlayPart) != 0)
        return GetOverlayRect(mapMode);
    // With neither part flagged the object covers nothing and reports an empty rectangle.
    return TRect{};
}

TRect TKelViewObject::GetOpaqueRect(const TKelMapMode& mapMode) const {
    return mapMode.LogicalRectToDevice(Bounds);
}

TRect TKelViewObject::GetOverlayRect(const TKelMapMode& mapMode) const {
    return mapMode.LogicalRectToDevice(Bounds);
}

bool TKelViewObject::IsVisibleOn(const TKelViewCanvas&) const {
    return Visible();
}

void TKelViewObject::Paint(TKelViewCanvas& canvas) {
    // Objects without vfPaintable, or not visible on this canvas, paint nothing and also get no
    // PaintDone.
    if ((Flags & vfPaintable) == 0 || !IsVisibleOn(canvas))
        return;
    if ((Flags & vfHasOpaquePart) != 0)
        PaintOpaque(canvas);
    if ((Flags & vfHasOverlayPart) != 0)
        PaintOverlay(canvas);
    PaintDone();
}

int TKelViewObject::HitTest(const TKelMapMode& mapMode, const TPoint& devicePoint,
                            int32_t tolerance) const {
    const TRect bounds = mapMode.LogicalRectToDevice(Bounds);
    if (PointInRect(bounds, devicePoint))
        return htInside;
    if (tolerance > 0 && PointInRect(GrowRect(bounds, tolerance), devicePoint))
        return htNear;
    return htNone;
}

int TKelViewObject::HitTestRect(const TKelMapMode& mapMode, const TRect& deviceRect,
                                int32_t tolerance) const {
    const TRect bounds = mapMode.LogicalRectToDevice(Bounds);
    TRect overlap;
    // A rectangle lying wholly in the bounds overlaps them in itself, which gives htInside; any
    // smaller overlap is htPartly. The tolerance is tried only when there is no overlap at all.
    if (IntersectRect(overlap, deviceRect, bounds))
        return overlap == deviceRect ? htInside : htPartly;
    if (tolerance >= 1 && IntersectRect(overlap, deviceRect, GrowRect(bounds, tolerance)))
        return htNear;
    return htNone;
}
