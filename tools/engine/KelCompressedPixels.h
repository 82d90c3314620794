// A picture kept losslessly compressed for the undo history. Rows are cut
// into bands; each band passes a reversible predictor (difference from the
// row above, then blue and red less green) and zstd, on several threads.
// Immutable once made, so undo states can share one.
#pragma once

#include "imaging/KelPixels.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TKelCompressedPixels {
public:
    TKelCompressedPixels(const TKelCompressedPixels&) = delete;
    TKelCompressedPixels& operator=(const TKelCompressedPixels&) = delete;

    // The pixels of pixels (its padding is not kept); nullptr for pixels
    // without memory, when memory is refused or zstd fails.
    static std::shared_ptr<const TKelCompressedPixels> Compress(const TKelPixels& pixels);

    // Writes the kept pixels into target, which must have the kept size and
    // format. False when it has not, or memory is refused; target may then
    // be partly written.
    bool Expand(TKelPixels& target) const;
    // pixels has the kept size, format and every pixel as kept. False also
    // when memory for the comparison is refused.
    bool Equals(const TKelPixels& pixels) const;

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    TKelPixelFormat PixelFormat() const { return FPixelFormat; }
    // Bytes held: the compressed bands and their table.
    size_t Size() const;

    // Threads the work runs on, at most; 0 (the default) is one per core.
    static void SetThreadLimit(int threads);

private:
    struct TBand {
        std::unique_ptr<uint8_t[]> Data;
        size_t Size = 0;
    };

    TKelCompressedPixels() = default;

    size_t RowBytes() const { return static_cast<size_t>(FWidth) * BytesPerPixel; }
    // Rows [first, last) of band.
    int32_t BandFirst(int band) const { return band * BandRows; }
    int32_t BandLast(int band) const;
    // Decompresses the bands for pixels, which must have the kept size and
    // format, and hands each band's residuals to rows(first, last,
    // residuals, scratch) on the thread that decompressed it; scratch holds
    // scratchBytes. False when the layout differs, memory is refused or
    // rows gives false.
    template <class Rows>
    bool ExpandBands(const TKelPixels& pixels, size_t scratchBytes, Rows rows) const;

    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TKelPixelFormat FPixelFormat = 0;
    uint8_t BytesPerPixel = 0;
    int32_t BandRows = 0;
    int BandCount = 0;
    std::unique_ptr<TBand[]> Bands;
};
