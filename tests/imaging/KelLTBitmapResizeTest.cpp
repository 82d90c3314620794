/*
 * Checks TKelLTBitmap::ResizeTo. A 2 x 1 grey ramp resampled to 4 x 3 gives clamped edge values
 * and repeated rows. Each refused size or pixel format leaves the old pixel object, its memory and
 * its size untouched.
 */
#include "imaging/KelLTBitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Grey levels of row y, read from the green channel.
std::vector<int> Row(const TKelLTBitmap& bitmap, int y) {
    // Reads byte 1 of each pixel; FillGrey writes the same value to all three channels, so any
    // channel gives the grey.
    std::vector<int> row;
    for (int x = 0; x < bitmap.Width(); ++x)
        row.push_back(bitmap.Pixels()->PixelAddress(x, y)[1]);
    return row;
}

// Writes row 0 only, which is the whole image for the one-row bitmaps used here.
void FillGrey(TKelLTBitmap& bitmap, const std::vector<uint8_t>& row) {
    for (int x = 0; x < bitmap.Width(); ++x)
        for (int channel = 0; channel < 3; ++channel)
            bitmap.Pixels()->PixelAddress(x, 0)[channel] = row[static_cast<size_t>(x)];
}

TEST(KelLTBitmapResize, ResamplesTheWholeImageIntoTheNewSize) {
    TKelLTBitmap bitmap;
    ASSERT_TRUE(bitmap.Allocate(2, 1, PF_BGR24));
    FillGrey(bitmap, {0, 255});
    ASSERT_TRUE(bitmap.ResizeTo(4, 3));
    TRect bounds;
    bitmap.GetBounds(bounds);
    EXPECT_EQ(bounds, Rect(0, 0, 4, 3));
    // The pixel view is resized along with the bitmap's bounds.
    EXPECT_EQ(bitmap.Pixels()->Bounds(), bounds);
    // Edge weights (282, -26), (202, 54) and mirrored: the ringing clamps to
    // black and white; the single source row repeats.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(Row(bitmap, y), (std::vector<int>{0, 53, 201, 255})) << y;
}

TEST(KelLTBitmapResize, KeepsTheOldImageOnFailure) {
    TKelLTBitmap empty;
    // An empty bitmap has nothing to resample and still allocates nothing.
    EXPECT_FALSE(empty.ResizeTo(4, 4));
    EXPECT_EQ(empty.Pixels(), nullptr);

    TKelLTBitmap bitmap;
    ASSERT_TRUE(bitmap.Allocate(3, 1, PF_BGR24));
    FillGrey(bitmap, {10, 20, 30});
    TKelLTBitmap grey; // one 8-bit channel: the resampler takes 24-bit pixels only
    ASSERT_TRUE(grey.Allocate(3, 1, 0x1011));
    const struct {
        TKelLTBitmap* Bitmap;
        int Width, Height;
    } cases[] = {{&bitmap, 0, 5}, {&bitmap, 5, -1}, {&bitmap, INT_MAX, 1}, {&grey, 6, 2}};
    for (const auto& c : cases) {
        // The pixel object and its memory are kept to show that a refusal neither swaps nor
        // reallocates them.
        const TKelPixels* before = c.Bitmap->Pixels();
        const uint8_t* bits = before->Bits;
        EXPECT_FALSE(c.Bitmap->ResizeTo(c.Width, c.Height)) << c.Width << " x " << c.Height;
        EXPECT_EQ(c.Bitmap->Pixels(), before);
        EXPECT_EQ(c.Bitmap->Pixels()->Bits, bits);
        EXPECT_EQ(c.Bitmap->Width(), 3);
        EXPECT_EQ(c.Bitmap->Height(), 1);
    }
    // The pixels themselves are unchanged after all four refusals.
    EXPECT_EQ(Row(bitmap, 0), (std::vector<int>{10, 20, 30}));
}

} // namespace
