// A picture of a document kept by an undo state. The states only capture
// and restore, so how the pixels are kept can change behind this class:
// they are kept compressed, and snapshots of the same picture can share
// one compressed copy.
#pragma once

#include "tools/KelCompressedPixels.h"

#include <cstddef>
#include <memory>

class TKelLTBitmap;

class TKelImageSnapshot {
public:
    // Keeps an exact copy of image (of nothing for an empty image). False
    // when memory is refused; the snapshot is then empty.
    bool Capture(const TKelLTBitmap& image);
    // Capture, but when image is exactly the picture other keeps (size,
    // format, every pixel, compared in full) this snapshot shares other's
    // copy instead: comparing costs less than compressing, and the copy is
    // held once.
    bool Capture(const TKelLTBitmap& image, const TKelImageSnapshot& other);
    // image takes the kept size and pixels. False, image unchanged, when
    // memory is refused or nothing is kept.
    bool RestoreTo(TKelLTBitmap& image) const;

    // Bytes of the kept copy, counted in full by every snapshot sharing it.
    size_t Size() const { return Pixels ? Pixels->Size() : 0; }
    // Both keep the same copy of a picture.
    bool SharesWith(const TKelImageSnapshot& other) const {
        return Pixels != nullptr && Pixels == other.Pixels;
    }

private:
    std::shared_ptr<const TKelCompressedPixels> Pixels;
};
