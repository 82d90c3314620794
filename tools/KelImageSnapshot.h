// A picture of a document kept by an undo state. The states only capture
// and restore, so how the pixels are kept can change behind this class.
#pragma once

#include "imaging/KelPixelBuffer.h"

class TKelLTBitmap;

class TKelImageSnapshot {
public:
    // Keeps an exact copy of image (of nothing for an empty image). False
    // when memory is refused; the snapshot is then empty.
    bool Capture(const TKelLTBitmap& image);
    // image takes the kept size and pixels. False, image unchanged, when
    // memory is refused or nothing is kept.
    bool RestoreTo(TKelLTBitmap& image) const;

private:
    TKelPixelBuffer Pixels;
};
