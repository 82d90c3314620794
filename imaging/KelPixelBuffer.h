// Pixels that own their memory: scratch copies, display buffers, snapshots.
#pragma once

#include "imaging/KelPixels.h"

class TKelPixelBuffer : public TKelPixels {
public:
    TKelPixelBuffer() = default;
    ~TKelPixelBuffer() override { Clear(); }

    // Re-allocates for rect (unless it equals the current bounds); with keep,
    // the overlap of old and new bounds keeps its pixels at the same absolute
    // coordinates and the rest is black. False when memory is refused; the
    // buffer is then unchanged.
    bool SetBounds(const TRect& rect, bool keep);
    bool Allocate(const TRect& rect) { return SetBounds(rect, false); }
    // Sets the format and allocates for rect without keeping pixels.
    bool SetFormat(TKelPixelFormat format, const TRect& rect);
    // Frees the memory; the format is kept.
    void Clear();

private:
    bool Reallocate(const TRect& rect, bool keep);
};
