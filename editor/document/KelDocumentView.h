// What a document needs of the window that shows it. The GUI implements it;
// a document without a view (the command-line tool) simply has none.
#pragma once

#include "core/KelTypes.h"

class IKelDocumentView {
public:
    virtual ~IKelDocumentView() = default;
    // Repaints rect (image pixels) and one device pixel around it, without
    // erasing the background first.
    virtual void InvalidateImageRect(const TRect& rect) = 0;
    // The image is now width x height image pixels: new scroll range and the
    // W and H status panels.
    virtual void ImageSizeChanged(int width, int height) = 0;
};
