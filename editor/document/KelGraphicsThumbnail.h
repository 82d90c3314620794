// The open dialog's preview picture of an image file.
#pragma once

#include "core/KelFileFormats.h"
#include "imaging/KelPixelBuffer.h"

#include <memory>

class TKelGraphicsThumbnail : public TKelThumbnail {
public:
    // decoded scaled (Lanczos) to its size fitted into boxWidth x boxHeight,
    // aspect kept; nullptr for an empty picture or box, or when memory is
    // refused.
    static std::unique_ptr<TKelGraphicsThumbnail> Create(const TKelPixels& decoded, int boxWidth,
                                                         int boxHeight);

    // Paints the thumbnail at its own size, centred in destRect.
    bool Draw(IKelPainter& dc, const TRect& destRect, TRect& drawnRect) override;

    const TKelPixelBuffer& Pixels() const { return Picture; }

private:
    TKelPixelBuffer Picture;
};

// width x height fitted into boxWidth x boxHeight, aspect kept, at least one
// pixel each way; a zero side counts as 1.
void FitIntoBox(int width, int height, int boxWidth, int boxHeight, int& fitWidth, int& fitHeight);
