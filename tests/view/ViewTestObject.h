// A view object for tests: logs its paint calls and fills its opaque part
// with one colour and the top row of its overlay with another.
#pragma once

#include "view/KelViewCanvas.h"
#include "view/KelViewObject.h"
#include "view/geometry/KelMapMode.h"

#include <QColor>
#include <QPainter>
#include <QRegion>

#include <string>
#include <vector>

// Paint calls are logged before any drawing, so tests see the call order even when Draws is false.
class TTestObject : public TKelViewObject {
public:
    TTestObject(std::vector<std::string>& log, std::string name, uint8_t flags, const TRect& bounds,
                QRgb opaqueColour = qRgb(0, 0, 255), QRgb overlayColour = qRgb(255, 0, 0))
        : Log(log), Name(std::move(name)), OpaqueColour(opaqueColour),
          OverlayColour(overlayColour) {
        Flags = flags;
        // Bounds is assigned directly rather than through SetBounds.
        Bounds = bounds;
    }

    // Clearing ShownOnCanvas hides the object whatever the base check says.
    bool IsVisibleOn(const TKelViewCanvas& canvas) const override {
        return ShownOnCanvas && TKelViewObject::IsVisibleOn(canvas);
    }
    void PaintOpaque(TKelViewCanvas& canvas) override {
        Log.push_back(Name + " opaque");
        if (!Draws)
            return;
        // The clip and surface are captured before this object excludes its own rect, so a test
        // sees what the painters before it left.
        ClipAtOpaque = canvas.Clip();
        SurfaceBounds = canvas.Pixels.Bounds();
        const TRect rect = GetOpaqueRect(canvas.MapMode);
        canvas.Canvas().fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()),
                                 QColor(OpaqueColour));
        canvas.ExcludeClipRect(rect);
    }
    void PaintOverlay(TKelViewCanvas& canvas) override {
        Log.push_back(Name + " overlay");
        if (!Draws)
            return;
        const TRect rect = GetOverlayRect(canvas.MapMode);
        // Only the overlay's top row is filled, one pixel high, so overlay pixels can be told
        // apart from the opaque fill below them.
        canvas.Canvas().fillRect(QRect(rect.Left, rect.Top, rect.Width(), 1),
                                 QColor(OverlayColour));
    }
    void PaintDone() override { Log.push_back(Name + " done"); }

    std::vector<std::string>& Log;
    std::string Name;
    QRgb OpaqueColour;
    QRgb OverlayColour;
    // False: only log (for painting without a begun canvas).
    bool Draws = true;
    bool ShownOnCanvas = true;
    QRegion ClipAtOpaque;
    TRect SurfaceBounds;
};
