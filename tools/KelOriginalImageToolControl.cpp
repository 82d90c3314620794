/*
 * Is the original image tool's control in one view. It draws the document's original image in
 * place of the edited picture while the tool is active, and turns O key presses and releases into
 * ShowOriginal and RestoreTool. Activate hides the document view and takes it out of the scroll
 * extent. Deactivate gives the document view back both and puts the control out of the extent.
 */
#include "tools/KelOriginalImageToolControl.h"

#include "editor/document/KelGraphicsDocument.h"
#include "tools/KelOriginalImageTool.h"
#include "view/KelCanvasPainter.h"
#include "view/KelGraphicDocumentView.h"
#include "view/KelGraphicsView.h"
#include "view/KelViewCanvas.h"

TKelOriginalImageToolControl::TKelOriginalImageToolControl(TKelOriginalImageTool& tool,
                                                           TKelGraphicsView& view)
    : TKelGraphicsToolControl(tool, view), Owner(tool) {
    InitFlags();
}

void TKelOriginalImageToolControl::Setup() {
    TKelGraphicsToolControl::Setup();
    Original = &View.Document.OriginalImage;
    Original->GetBounds(Bounds);
    HoldKey = Qt::Key_O;
}

void TKelOriginalImageToolControl::Activate() {
    // The original takes the document's place, also in the scroll extent.
    TKelGraphicDocumentView& document = *View.DocumentView;
    document.Flags |= vfNotInExtent;
    document.SetVisible(false);
    // Without vfNotInExtent, the control's bounds count in the scroll extent in place of the
    // document's.
    Flags = vfHasOpaquePart;
    // Bounds are read again on each activation, so they follow the original's current size.
    Original->GetBounds(Bounds);
    SetVisible(true);
    // The scroll state is updated after both flag changes, so the extent uses the original's
    // bounds.
    View.UpdateScrollState();
    // The size display shows the original's dimensions; Deactivate puts the saved size back.
    View.ShowImageSize(Original->Width(), Original->Height());
    TKelGraphicsToolControl::Activate();
}

void TKelOriginalImageToolControl::Deactivate() {
    Flags = vfHasOpaquePart | vfNotInExtent;
    TKelGraphicDocumentView& document = *View.DocumentView;
    document.Flags &= static_cast<uint8_t>(~vfNotInExtent);
    document.SetVisible(true);
    View.UpdateScrollState();
    View.ShowSavedSize();
    TKelGraphicsToolControl::Deactivate();
}

void TKelOriginalImageToolControl::PaintOpaque(TKelViewCanvas& canvas) {
    const TRect dest = canvas.MapMode.LogicalRectToDevice(Bounds);
    const TRect clipBox = canvas.GetClipBox();
    TKelCanvasPainter painter(canvas.Canvas());
    // What could not be drawn is left to the background.
    if (Original->Draw(painter, dest, nullptr, &clipBox))
        canvas.ExcludeClipRect(dest);
}

bool TKelOriginalImageToolControl::KeyDown(int key, const TKelShiftState&) {
    // Ignored while the original already shows, so further presses of the key do not call
    // ShowOriginal again.
    if (Active || key != HoldKey)
        return false;
    Owner.ShowOriginal();
    return true;
}

bool TKelOriginalImageToolControl::KeyUp(int key, const TKelShiftState&) {
    // An O released while the tool is not active is not handled here (false is returned).
    if (!Active || key != HoldKey)
        return false;
    Owner.RestoreTool();
    return true;
}
