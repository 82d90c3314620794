/*
 * Derives pixel sizes from packed format codes and copies rectangles between pixel descriptions.
 * BitsPerPixel takes a base size from the low nibble, adds 8 bits when the 0xF00 field is 0x100,
 * and multiplies by a factor chosen by the 0xF0 field. SetFormatFields stores the byte size that
 * PixelAddress and CopyRect rely on.
 */
#include "imaging/KelPixels.h"

#include <cstring>

uint32_t BitsPerPixel(TKelPixelFormat format) {
    // Done on an 8-bit value, as the format codes define.
    uint8_t bits;
    switch (format & 0xF) {
    case 1:
        bits = 8;
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
        bits = 24;
        break;
    case 6:
        bits = 32;
        break;
    default:
        return 0;
    }
    // Example: PF_BGRA32 (0x1112) has base 24 from nibble 2 and field 0x100, giving 32. PF_BGR24
    // (0x1012) has field 0x000 and stays 24.
    if ((format & 0xF00) == 0x100)
        bits = static_cast<uint8_t>(bits + 8);
    switch (format & 0xF0) {
    case 0x20:
    case 0x30:
        bits = static_cast<uint8_t>(bits * 2);
        break;
    case 0x40:
        bits = static_cast<uint8_t>(bits * 4);
        break;
    default:
        break;
    }
    return bits;
}

int64_t PaddedStride(int64_t width, uint32_t bitsPerPixel) {
    // Example: width 5 at 24 bits gives 120 bits, (120 + 31) / 32 = 4 words, so a 16-byte row.
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

void TKelPixels::SetFormatFields(TKelPixelFormat format) {
    PixelFormat = format;
    BytesPerPixel = static_cast<uint8_t>((BitsPerPixel(format) >> 3) & 0x1F);
}

void TKelPixels::Wrap(const TRect& bounds, uint8_t* bits, TKelPixelFormat format, int32_t stride) {
    Left = bounds.Left;
    Top = bounds.Top;
    Width = bounds.Width();
    Height = bounds.Height();
    SetFormatFields(format);
    Stride = stride;
    Bits = bits;
}

void TKelPixels::CopyRect(int32_t x, int32_t y, const TKelPixels& source, const TRect& sourceRect) {
    if (source.PixelFormat != PixelFormat || source.Bits == nullptr || Bits == nullptr)
        return;
    TRect r;
    if (!IntersectRect(r, sourceRect, source.Bounds()))
        return;
    // This moves the clipped source area into target coordinates, so sourceRect's corner lands on
    // (x, y).
    r = OffsetRect(r, x - sourceRect.Left, y - sourceRect.Top);
    if (!IntersectRect(r, r, Bounds()))
        return;
    // Maps the clipped target corner back to its source pixel.
    const int32_t sx = sourceRect.Left + r.Left - x;
    const int32_t sy = sourceRect.Top + r.Top - y;
    const size_t rowBytes = static_cast<size_t>(BytesPerPixel) * static_cast<size_t>(r.Width());
    const uint8_t* from = source.PixelAddress(sx, sy);
    uint8_t* to = PixelAddress(r.Left, r.Top);
    for (int32_t row = 0; row < r.Height(); ++row) {
        // memmove, so overlapping source and target rows still copy correctly.
        std::memmove(to, from, rowBytes);
        from += source.Stride;
        to += Stride;
    }
}
