/*
 * Resamples into a second bitmap and adopts it only after both the memory check and the resample
 * succeed. On any failure the temporary is destroyed and the old image stays.
 */
#include "imaging/KelLTBitmap.h"
#include "imaging/KelMemoryBudget.h"
#include "imaging/KelResampler.h"

bool TKelLTBitmap::ResizeTo(int newWidth, int newHeight) {
    if (!FPixels || newWidth <= 0 || newHeight <= 0)
        return false;
    // The new picture as well as the resampler's tables must fit.
    const uint64_t pictureBytes = uint64_t(newHeight) * ((uint64_t(newWidth) * 3 + 3) / 4 * 4);
    // The estimate pads 3-byte rows to 4 bytes: width 1001 needs 3003 bytes per row, rounded up to
    // 3004.
    if (!MemoryFits(pictureBytes))
        return false;
    TKelLTBitmap resized;
    if (!resized.Allocate(newWidth, newHeight, FPixels->PixelFormat))
        return false;
    TRect source;
    GetBounds(source);
    TRect whole;
    resized.GetBounds(whole);
    const TLanczosResampler lanczos;
    if (!Resample(*resized.Pixels(), whole, whole, *FPixels, source, lanczos))
        return false;
    Adopt(resized);
    return true;
}
