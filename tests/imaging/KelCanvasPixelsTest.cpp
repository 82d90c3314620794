/*
 * Checks that Attach describes a caller's BGR24 surface from the origin with rows padded to four
 * bytes, and that Detach clears it.
 */
#include "imaging/KelCanvasPixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KelCanvasPixels, DescribesAPaddedSurfaceFromTheOrigin) {
    std::vector<uint8_t> surface(4 * 3);
    TKelCanvasPixels pixels;
    pixels.Attach(surface.data(), 1, 3);
    EXPECT_EQ(pixels.Bounds(), Rect(0, 0, 1, 3));
    EXPECT_EQ(pixels.Stride, 4); // 3 bytes padded to 4
    EXPECT_EQ(pixels.PixelFormat, PF_BGR24);
    // Row 2 starts at 2 x 4 = 8 bytes.
    EXPECT_EQ(pixels.PixelAddress(0, 2), surface.data() + 8);

    pixels.Attach(surface.data(), 5, 1);
    // Five pixels take 15 bytes, padded to 16.
    EXPECT_EQ(pixels.Stride, 16);

    pixels.Detach();
    EXPECT_EQ(pixels.Bits, nullptr);
    EXPECT_EQ(pixels.Bounds(), Rect(0, 0, 0, 0));
}

} // namespace
