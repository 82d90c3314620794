#include "imaging/KelLTBitmap.h"
#include "imaging/KelResampler.h"

bool TKelLTBitmap::ResizeTo(int newWidth, int newHeight) {
    if (!FPixels)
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
