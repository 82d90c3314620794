// A rectangle of packed pixels in top-down rows padded to 4 bytes.
#pragma once

#include "core/KelTypes.h"

#include <cstdint>

using TKelPixelFormat = uint32_t;

// Three 8-bit channels, bytes in memory blue, green, red. The only format the
// program allocates.
constexpr TKelPixelFormat PF_BGR24 = 0x1012;
// Four 8-bit channels; only translated for codecs, never allocated.
constexpr TKelPixelFormat PF_BGRA32 = 0x1112;

// Bits per pixel of a packed format code; 0 for an unknown layout.
uint32_t BitsPerPixel(TKelPixelFormat format);

// Row length in bytes for width pixels, padded to a multiple of 4 bytes.
// 64-bit so that absurd sizes can be refused instead of overflowing.
int64_t PaddedStride(int64_t width, uint32_t bitsPerPixel);

// Describes pixel memory; pixel (x, y) starts at
// Bits + (x - Left) * BytesPerPixel + (y - Top) * Stride.
class TKelPixels {
public:
    TKelPixels() = default;
    TKelPixels(const TKelPixels&) = delete;
    TKelPixels& operator=(const TKelPixels&) = delete;
    virtual ~TKelPixels() = default;

    // Describes memory owned elsewhere.
    void Wrap(const TRect& bounds, uint8_t* bits, TKelPixelFormat format, int32_t stride);
    void GetBounds(TRect& rect) const { rect = Rect(Left, Top, Left + Width, Top + Height); }
    TRect Bounds() const { return Rect(Left, Top, Left + Width, Top + Height); }

    // No range check: callers clip.
    uint8_t* PixelAddress(int32_t x, int32_t y) const {
        return Bits + static_cast<std::ptrdiff_t>(x - Left) * BytesPerPixel +
               static_cast<std::ptrdiff_t>(y - Top) * Stride;
    }

    // Copies the part of sourceRect that lies inside both images so that the
    // source's top-left corner lands on (x, y). Nothing when formats differ.
    void CopyRect(int32_t x, int32_t y, const TKelPixels& source, const TRect& sourceRect);
    // Copies the overlap of the two rectangles at equal coordinates.
    void CopyFrom(const TKelPixels& source) {
        CopyRect(source.Left, source.Top, source, source.Bounds());
    }

    uint8_t* Bits = nullptr;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;
    TKelPixelFormat PixelFormat = 0;
    uint8_t BytesPerPixel = 0;

protected:
    void SetFormatFields(TKelPixelFormat format);
};
