// Pixel access to the off-screen surface of a view canvas during a paint.
#pragma once

#include "imaging/KelPixels.h"

// The surface is owned by the canvas; this only describes it: 24-bit
// top-down rows padded to 4 bytes, starting at (0, 0).
class TKelCanvasPixels : public TKelPixels {
public:
    void Attach(uint8_t* bits, int32_t width, int32_t height) {
        Wrap(Rect(0, 0, width, height), bits, PF_BGR24,
             static_cast<int32_t>(PaddedStride(width, BitsPerPixel(PF_BGR24))));
    }
    // Forgets the surface once the paint has released it.
    void Detach() { Wrap(TRect{}, nullptr, PF_BGR24, 0); }
};
