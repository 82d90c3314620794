// Small arithmetic helpers of the pixel engine, used by the resampler, the
// tools and the painting layer.
#pragma once

#include "core/KelTypes.h"

#include <cstdint>

// Stores a colour into a 3-byte pixel in memory order blue, green, red.
inline void MakePixel(uint8_t r, uint8_t g, uint8_t b, uint8_t* pixel) {
    pixel[0] = b;
    pixel[1] = g;
    pixel[2] = r;
}

// min when value < min, else max when value > max, else value. Unlike
// std::clamp it is defined for min > max (min wins).
constexpr int ClampInt(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}

// a * b / c over a 64-bit product, rounded to the nearest integer with
// halves away from zero; -1 when c is 0 or the result does not fit 32 bits.
int Scale(int a, int b, int c);

// Fits w x h into maxW x maxH keeping the proportions: the side whose ratio to
// its limit is larger (height on a tie) takes the limit, the other is scaled.
// False, outputs untouched, when a limit is 0 or w and h are both 0.
bool FitInto(int w, int h, int maxW, int maxH, int& newW, int& newH);

// A rectangle as origin and size.
struct TXYWH {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    constexpr bool operator==(const TXYWH&) const = default;
};

constexpr TXYWH RectToXYWH(const TRect& rect) {
    return TXYWH{rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top};
}
