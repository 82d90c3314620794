/*
 * Checks FitIntoBox against a table of image and box sizes. Each case scales the image, up or
 * down, to the largest size that fits the box with the same aspect. Sides are rounded to the
 * nearest pixel, and a zero side becomes one pixel.
 */
#include "editor/document/KelGraphicsThumbnail.h"

#include <gtest/gtest.h>

namespace {

TEST(KelThumbnailFit, KeepsTheAspectAndAtLeastOnePixel) {
    const struct {
        int Width, Height, BoxWidth, BoxHeight, FitWidth, FitHeight;
    } cases[] = {
        {40, 20, 10, 10, 10, 5},  {20, 40, 10, 10, 5, 10}, {3, 3, 9, 5, 5, 5},
        {1000, 1, 50, 50, 50, 1}, {0, 10, 10, 10, 1, 10},  {7, 0, 10, 10, 10, 1},
        {3, 2, 10, 10, 10, 7}, // 6.67 rounds to 7
    };
    for (const auto& c : cases) {
        int width = 0;
        int height = 0;
        // The outputs start at zero, so a case that leaves them unset fails instead of passing on
        // earlier values.
        FitIntoBox(c.Width, c.Height, c.BoxWidth, c.BoxHeight, width, height);
        EXPECT_EQ(width, c.FitWidth) << c.Width << "x" << c.Height;
        EXPECT_EQ(height, c.FitHeight) << c.Width << "x" << c.Height;
    }
}

} // namespace
