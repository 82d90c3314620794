// Small test pictures.
#pragma once

#include "imaging/KelPixelBuffer.h"

#include <random>

// A width x height 24-bit picture of seeded noise, so that every pixel is
// told apart from its neighbours.
inline void MakeNoiseImage(TKelPixelBuffer& image, int width, int height, unsigned seed) {
    image.SetFormat(PF_BGR24, Rect(0, 0, width, height));
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = image.PixelAddress(0, y);
        for (int i = 0; i < width * 3; ++i)
            p[i] = static_cast<uint8_t>(random());
    }
}
