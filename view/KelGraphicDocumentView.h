// The view object that paints an image document: the crop rectangle of its
// working image stretched onto the device, opaque, counted in the extent.
#pragma once

#include "view/KelViewObject.h"

class TKelGraphicsDocument;

class TKelGraphicDocumentView : public TKelViewObject {
public:
    // Bounds: the document's image.
    explicit TKelGraphicDocumentView(TKelGraphicsDocument& document);

    void PaintOpaque(TKelViewCanvas& canvas) override;

    TKelGraphicsDocument& Document;
};
