/*
 * Captures a picture into a compressed copy, possibly shared with another snapshot, and expands it
 * back without touching the target on failure.
 */
#include "tools/KelImageSnapshot.h"

#include "imaging/KelLTBitmap.h"

bool TKelImageSnapshot::Capture(const TKelLTBitmap& image) {
    // Cleared first, so a failed or empty capture leaves the snapshot empty rather than holding an
    // older picture.
    Pixels.reset();
    const TKelPixels* pixels = image.Pixels();
    if (pixels == nullptr)
        return true;
    Pixels = TKelCompressedPixels::Compress(*pixels);
    return Pixels != nullptr;
}

bool TKelImageSnapshot::Capture(const TKelLTBitmap& image, const TKelImageSnapshot& other) {
    const TKelPixels* pixels = image.Pixels();
    if (pixels != nullptr && other.Pixels != nullptr && other.Pixels->Equals(*pixels)) {
        // Shares other's compressed copy, so no compression is done.
        Pixels = other.Pixels;
        return true;
    }
    return Capture(image);
}

bool TKelImageSnapshot::RestoreTo(TKelLTBitmap& image) const {
    if (!Pixels)
        return false;
    // Expanded into fresh memory first, so that a failure leaves image as
    // it was.
    TKelLTBitmap fresh;
    if (!fresh.Allocate(Pixels->Width(), Pixels->Height(), Pixels->PixelFormat()) ||
        !Pixels->Expand(*fresh.Pixels()))
        return false;
    image.Adopt(fresh);
    return true;
}
