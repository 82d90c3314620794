// Something a view window shows: the image document at the bottom, the
// tools' on-image controls above it. An object has bounds in logical
// coordinates and may paint an opaque part and a transparent overlay.
#pragma once

#include "core/KelTypes.h"

#include <cstdint>

class TKelMapMode;
class TKelViewCanvas;

// Bits of TKelViewObject::Flags.
enum : uint8_t {
    vfVisible = 1,
    vfHasOpaquePart = 2,
    vfHasOverlayPart = 4,
    // Only the stand-alone Paint looks at it.
    vfPaintable = 8,
    // The object does not count for the view's scroll extent.
    vfNotInExtent = 16,
};

// Results of HitTest and HitTestRect.
enum : int {
    htNone = 0,
    htPartly = 1,
    htNear = 2,
    htInside = 3,
};

class TKelViewObject {
public:
    TKelViewObject() { InitFlags(); }
    TKelViewObject(const TKelViewObject&) = delete;
    TKelViewObject& operator=(const TKelViewObject&) = delete;
    virtual ~TKelViewObject() = default;

    virtual void SetVisible(bool value);
    virtual void SetBounds(const TRect& rect) { Bounds = rect; }
    // Visible, opaque part, overlay part, paintable.
    virtual void InitFlags() {
        Flags = vfVisible | vfHasOpaquePart | vfHasOverlayPart | vfPaintable;
    }
    // Device area that a repaint of the object covers: the opaque rectangle
    // joined with the overlay rectangle, as far as the object has the parts.
    virtual TRect GetUpdateRect(const TKelMapMode& mapMode) const;
    // Bounds mapped to the device.
    virtual TRect GetOpaqueRect(const TKelMapMode& mapMode) const;
    virtual TRect GetOverlayRect(const TKelMapMode& mapMode) const;
    virtual bool IsVisibleOn(const TKelViewCanvas& canvas) const;
    // Paints every pixel of the opaque rectangle inside the canvas's clip,
    // then removes that rectangle from the clip.
    virtual void PaintOpaque(TKelViewCanvas&) {}
    // Paints freely inside the clip it is given.
    virtual void PaintOverlay(TKelViewCanvas&) {}
    // Once per paint for each object that took part, after its last layer.
    virtual void PaintDone() {}
    // Painting outside a view control: both parts on the canvas as it is.
    virtual void Paint(TKelViewCanvas& canvas);
    virtual bool AcceptsPoint(int32_t, int32_t) const { return false; }
    // htInside when devicePoint lies in the device bounds, htNear when it
    // lies within tolerance device pixels of them, else htNone.
    virtual int HitTest(const TKelMapMode& mapMode, const TPoint& devicePoint,
                        int32_t tolerance) const;
    // htInside when deviceRect lies wholly in the device bounds, htPartly
    // when they overlap, htNear when it comes within tolerance of them.
    virtual int HitTestRect(const TKelMapMode& mapMode, const TRect& deviceRect,
                            int32_t tolerance) const;

    bool Visible() const { return (Flags & vfVisible) != 0; }

    uint8_t Flags = 0;
    // Logical coordinates.
    TRect Bounds;
};
