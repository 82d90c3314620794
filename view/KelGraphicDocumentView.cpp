/*
 * Paints the document's crop rectangle, mapped to device coordinates and limited to the canvas
 * clip box, through a canvas painter. When the drawing succeeds, the drawn rectangle leaves the
 * clip, so the background is not painted over it.
 */
#include "view/KelGraphicDocumentView.h"

#include "editor/document/KelGraphicsDocument.h"
#include "view/KelCanvasPainter.h"
#include "view/KelViewCanvas.h"

TKelGraphicDocumentView::TKelGraphicDocumentView(TKelGraphicsDocument& document)
    : Document(document) {
    // Visible, opaque and paintable. The bounds start as the image's.
    Flags = vfVisible | vfHasOpaquePart | vfPaintable;
    Document.Image.GetBounds(Bounds);
}

void TKelGraphicDocumentView::PaintOpaque(TKelViewCanvas& canvas) {
    const TRect source = Document.GetCropRect();
    const TRect dest = canvas.MapMode.LogicalRectToDevice(source);
    const TRect clipBox = canvas.GetClipBox();
    TKelCanvasPainter painter(canvas.Canvas());
    // What could not be drawn is left to the background.
    if (Document.Image.Draw(painter, dest, &source, &clipBox))
        canvas.ExcludeClipRect(dest);
}
