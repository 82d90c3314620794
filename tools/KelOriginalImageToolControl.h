// The original image tool's control in a view: while active it hides the
// document's own view object and paints the document's original picture in
// its place, at the view's zoom; the scroll extent and the W, H panels
// follow the original.
// Holding its key shows the original.
#pragma once

#include "view/KelGraphicsToolControl.h"

class TKelLTBitmap;
class TKelOriginalImageTool;

class TKelOriginalImageToolControl : public TKelGraphicsToolControl {
public:
    TKelOriginalImageToolControl(TKelOriginalImageTool& tool, TKelGraphicsView& view);

    // Opaque and hidden until the original shows; no part of the extent.
    void InitFlags() override { Flags = vfHasOpaquePart | vfNotInExtent; }
    void Setup() override;
    void Activate() override;
    void Deactivate() override;
    void PaintOpaque(TKelViewCanvas& canvas) override;
    bool KeyDown(int key, const TKelShiftState& shift) override;
    bool KeyUp(int key, const TKelShiftState& shift) override;

    // The key that shows the original while held (a Qt::Key code).
    int HoldKey = 0;
    // The view's document's original picture.
    TKelLTBitmap* Original = nullptr;

private:
    TKelOriginalImageTool& Owner;
};
