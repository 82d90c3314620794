// Tiny 24-bit test images written as letters: one letter per pixel, stored in
// all three channels, rows top-down from the image's top-left corner.
#pragma once

#include "imaging/KelPixels.h"

#include <string>
#include <vector>

using TLetters = std::vector<std::string>;

inline void PutLetters(TKelPixels& pixels, const TLetters& rows) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            uint8_t* p = pixels.PixelAddress(pixels.Left + x, pixels.Top + y);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(rows[y][x]);
        }
}

// The letters back; '?' where the channels disagree, '.' for black.
inline TLetters Letters(const TKelPixels& pixels) {
    TLetters rows;
    for (int y = 0; y < pixels.Height; ++y) {
        std::string row;
        for (int x = 0; x < pixels.Width; ++x) {
            const uint8_t* p = pixels.PixelAddress(pixels.Left + x, pixels.Top + y);
            row += p[0] != p[1] || p[1] != p[2] ? '?' : p[0] == 0 ? '.' : static_cast<char>(p[0]);
        }
        rows.push_back(row);
    }
    return rows;
}
