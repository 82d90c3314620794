// A small lossless image whose every pixel differs, and access to the pixels
// of a picture, for the tools' window tests.
#pragma once

#include "imaging/KelPixels.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

// Writes a width x height PNG with pixel (x, y) = red 20x, green 20y, blue 99.
inline std::filesystem::path WritePatternImage(const std::filesystem::path& path, int width,
                                               int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(20 * x, 20 * y, 99));
    EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
    return path;
}

// Pixel (x, y) of B,G,R pixels as 0xRRGGBB.
inline uint32_t PixelOf(const TKelPixels& pixels, int x, int y) {
    const uint8_t* p = pixels.PixelAddress(x, y);
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}
