// The rotation tool's control in an image view: the user draws a line along
// something that should be level or plumb, and on release the picture is
// turned to make it so.
#pragma once

#include "view/KelGraphicsToolControl.h"

#include <cstdint>

class QPainter;
class TKelRotationTool;

class TKelRotationToolControl : public TKelGraphicsToolControl {
public:
    TKelRotationToolControl(TKelRotationTool& tool, TKelGraphicsView& view);

    // An overlay for the line; the opaque part paints nothing and only
    // widens the repaint to the original image's area.
    void InitFlags() override { Flags = vfHasOpaquePart | vfHasOverlayPart | vfNotInExtent; }
    void Setup() override;
    // The original image's and the working image's bounds, device pixels.
    TRect GetOpaqueRect(const TKelMapMode& mapMode) const override;
    // The whole view while a preview may be shown in it.
    TRect GetOverlayRect(const TKelMapMode& mapMode) const override;
    // The preview of a pending angle with the outline of its crop, the grid
    // while the tool shows it (over the preview's crop or picture while one
    // shows), and the line while dragging.
    void PaintOverlay(TKelViewCanvas& canvas) override;
    // The tool has (or no longer has) a preview for this view.
    void SetPreviewing(bool previewing);

    // A drag starts on the image with the primary button, while the tool is
    // the editor's active tool and not busy.
    bool MouseDown(Qt::MouseButton button, const TKelShiftState& shift,
                   const TPoint& point) override;
    // The line's end follows the pointer while it is over the image.
    bool MouseMove(const TKelShiftState& shift, const TPoint& point) override;
    // Turns the picture by the step that levels the line drawn.
    bool MouseUp(Qt::MouseButton button, const TKelShiftState& shift, const TPoint& point) override;
    // While the tool is the editor's active tool and its frame works: A
    // (without Ctrl, Alt or Meta) does what the frame's Auto button does;
    // [ and ] (without Ctrl or Meta) move the angle field by -0.1 and +0.1
    // degrees, by 1 degree with Shift; G (without Ctrl, Alt or Meta) turns
    // the grid on or off; Esc drops a pending angle.
    bool KeyDown(int key, const TKelShiftState& shift) override;

    // The line, view client coordinates (device pixels).
    int32_t StartX = 0;
    int32_t StartY = 0;
    int32_t EndX = 0;
    int32_t EndY = 0;
    bool Dragging = false;

private:
    // point (device pixels) lies on the working image.
    bool OnImage(const TPoint& point) const;
    // Repaints the line's box in the view.
    void InvalidateLine();
    // Thirds of shown (device pixels) and finer lines between them.
    void PaintGrid(QPainter& painter, const TRect& shown) const;

    TKelRotationTool& RotationTool;
    bool Previewing = false;
};
