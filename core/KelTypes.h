// Small value types shared by every layer: rectangles, points and GUIDs.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

// Rectangle in integer coordinates; Right and Bottom are exclusive.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool operator==(const TRect&) const = default;
};

constexpr TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return TRect{left, top, right, bottom};
}

// Intersection of a and b into result; false (and an all-zero result) when
// the two do not overlap.
constexpr bool IntersectRect(TRect& result, const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty()) {
        result = TRect{};
        return false;
    }
    result = r;
    return true;
}

constexpr TRect OffsetRect(const TRect& r, int32_t dx, int32_t dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    constexpr bool operator==(const TPoint&) const = default;
};

// A GUID with the field layout of its binary form: a 32-bit, two 16-bit
// fields, then eight bytes.
struct TGuid {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    std::array<uint8_t, 8> D4{};

    constexpr bool operator==(const TGuid&) const = default;

    // The 16 bytes as stored in files: D1, D2, D3 little-endian, then D4.
    constexpr std::array<uint8_t, 16> Bytes() const {
        std::array<uint8_t, 16> b{};
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<uint8_t>(D1 >> (8 * i));
        for (int i = 0; i < 2; ++i) {
            b[4 + i] = static_cast<uint8_t>(D2 >> (8 * i));
            b[6 + i] = static_cast<uint8_t>(D3 >> (8 * i));
        }
        for (int i = 0; i < 8; ++i)
            b[8 + i] = D4[i];
        return b;
    }
};
