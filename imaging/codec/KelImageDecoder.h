// The common shape of the format decoders: header first, then the pixels
// straight into memory the caller provides.
#pragma once

#include "imaging/KelPixels.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Where a decoder writes its rows: 24-bit pixels of exactly the decoded size.
// BottomUp stores the first decoded row last, a vertical mirror that costs
// nothing and saves a pass when the picture has to be re-oriented.
struct TKelDecodeTarget {
    TKelPixels* Pixels = nullptr;
    bool BottomUp = false;

    uint8_t* Row(int32_t row) const {
        const int32_t r = BottomUp ? Pixels->Height - 1 - row : row;
        return Pixels->Bits + static_cast<std::ptrdiff_t>(r) * Pixels->Stride;
    }
};

class TKelImageDecoder {
public:
    // data must outlive the decoder.
    TKelImageDecoder(const uint8_t* data, size_t size) : Data(data), Size(size) {}
    TKelImageDecoder(const TKelImageDecoder&) = delete;
    TKelImageDecoder& operator=(const TKelImageDecoder&) = delete;
    virtual ~TKelImageDecoder() = default;

    // Reads the stored size (before any orientation), the resolution and
    // what else the format's header holds; sets DecodeWidth x DecodeHeight to
    // the stored size.
    virtual bool ReadHeader(std::string& error) = 0;
    // Lets a decoder that can reduce cheaply while decoding (JPEG) pick the
    // smallest result that still covers minWidth x minHeight (stored
    // orientation). Others decode the full size.
    virtual void ReduceTo(int minWidth, int minHeight) {
        (void)minWidth;
        (void)minHeight;
    }
    // Fills target, whose pixels are DecodeWidth x DecodeHeight, with B,G,R
    // rows; transparent parts are laid over white.
    virtual bool Decode(const TKelDecodeTarget& target, std::string& error) = 0;

    // Stored size in image pixels.
    int Width = 0;
    int Height = 0;
    // Size Decode delivers.
    int DecodeWidth = 0;
    int DecodeHeight = 0;
    // Orientation 1..8 that the image data carries itself (the TIFF tag);
    // 0 leaves it to the Exif metadata.
    int Orientation = 0;
    // Set by Decode when the file lacked its end but held the whole picture.
    bool Incomplete = false;
    // Dots per inch from the format's own header; 0 when it gives none.
    double ResolutionX = 0;
    double ResolutionY = 0;

protected:
    const uint8_t* Data;
    size_t Size;
};
