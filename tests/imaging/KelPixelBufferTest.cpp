/*
 * Tests how TKelPixelBuffer allocates, keeps and discards its pixels as SetFormat and SetBounds
 * change the format and bounds. Each test writes letters into a BGR24 buffer with PutLetters and
 * reads them back with Letters, where '.' is what freshly allocated pixels read as. The tests
 * cover empty bounds, repeated bounds, keeping the overlap when bounds move, a format change,
 * Clear, and requests too large to allocate.
 */
#include "imaging/KelPixelBuffer.h"

#include "tests/imaging/LetterPixels.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(KelPixelBuffer, EmptyBoundsHaveNoMemory) {
    TKelPixelBuffer buffer;
    EXPECT_EQ(buffer.Bits, nullptr);
    EXPECT_EQ(buffer.PixelFormat, 0u);
    // A zero width or a zero height still sets the bounds but allocates nothing.
    for (TRect bounds : {Rect(3, 3, 3, 9), Rect(0, 0, 5, 0)}) {
        ASSERT_TRUE(buffer.SetFormat(PF_BGR24, bounds));
        EXPECT_EQ(buffer.Bits, nullptr);
        EXPECT_EQ(buffer.Bounds(), bounds);
    }
    ASSERT_TRUE(buffer.SetBounds(Rect(0, 0, 1, 2), false));
    ASSERT_NE(buffer.Bits, nullptr);
    // One three-byte pixel gives a four-byte row, so rows are expected to be padded up to a
    // multiple of four bytes.
    EXPECT_EQ(buffer.Stride, 4);
    EXPECT_EQ(Letters(buffer), (TLetters{".", "."}));
}

TEST(KelPixelBuffer, SameBoundsKeepThePixelsEvenWithoutKeep) {
    TKelPixelBuffer buffer;
    ASSERT_TRUE(buffer.SetFormat(PF_BGR24, Rect(2, 2, 4, 3)));
    PutLetters(buffer, {"ab"});
    const uint8_t* bits = buffer.Bits;
    ASSERT_TRUE(buffer.SetBounds(Rect(2, 2, 4, 3), false));
    ASSERT_TRUE(buffer.SetFormat(PF_BGR24, Rect(2, 2, 4, 3)));
    // Repeating the current bounds or format must not reallocate, so both the pointer and the
    // letters stay.
    EXPECT_EQ(buffer.Bits, bits);
    EXPECT_EQ(Letters(buffer), (TLetters{"ab"}));

    // A wider row without keep discards the old pixels.
    ASSERT_TRUE(buffer.SetBounds(Rect(2, 2, 5, 3), false));
    EXPECT_EQ(Letters(buffer), (TLetters{"..."}));
}

TEST(KelPixelBuffer, KeepSavesExactlyTheOverlapAtTheSameCoordinates) {
    TKelPixelBuffer buffer;
    ASSERT_TRUE(buffer.SetFormat(PF_BGR24, Rect(0, 0, 3, 3)));
    PutLetters(buffer, {"abc", "def", "ghi"});
    // The old 3 x 3 and new 4 x 3 rectangles overlap in columns 1 to 2 and rows 0 to 1, so b c and
    // e f survive at their own coordinates, while row -1 and columns 3 to 4 read as fresh pixels.
    ASSERT_TRUE(buffer.SetBounds(Rect(1, -1, 5, 2), true));
    EXPECT_EQ(buffer.Bounds(), Rect(1, -1, 5, 2));
    EXPECT_EQ(buffer.Stride, 12);
    EXPECT_EQ(Letters(buffer), (TLetters{"....", "bc..", "ef.."}));
}

TEST(KelPixelBuffer, NewFormatReallocatesBlack) {
    TKelPixelBuffer buffer;
    ASSERT_TRUE(buffer.SetFormat(PF_BGR24, Rect(0, 0, 2, 1)));
    PutLetters(buffer, {"ab"});
    ASSERT_TRUE(buffer.SetFormat(PF_BGRA32, Rect(0, 0, 2, 1)));
    EXPECT_EQ(buffer.BytesPerPixel, 4);
    EXPECT_EQ(buffer.Stride, 8);
    // The format change reallocates even though the bounds are equal, so every byte reads as zero.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(buffer.Bits[i], 0);
}

TEST(KelPixelBuffer, ClearFreesButKeepsTheFormat) {
    TKelPixelBuffer buffer;
    ASSERT_TRUE(buffer.SetFormat(PF_BGR24, Rect(1, 2, 3, 4)));
    buffer.Clear();
    EXPECT_EQ(buffer.Bits, nullptr);
    EXPECT_EQ(buffer.Bounds(), Rect(0, 0, 0, 0));
    EXPECT_EQ(buffer.Stride, 0);
    EXPECT_EQ(buffer.PixelFormat, PF_BGR24);
    EXPECT_EQ(buffer.BytesPerPixel, 3);
}

TEST(KelPixelBuffer, RefusedMemoryLeavesTheBufferUnchanged) {
    TKelPixelBuffer buffer;
    ASSERT_TRUE(buffer.SetFormat(PF_BGR24, Rect(0, 0, 2, 1)));
    PutLetters(buffer, {"ab"});
    EXPECT_FALSE(buffer.SetBounds(Rect(0, 0, INT_MAX, 2), true));       // row beyond 32 bits
    EXPECT_FALSE(buffer.SetBounds(Rect(0, 0, 1 << 28, 1 << 28), true)); // beyond the address space
    EXPECT_FALSE(buffer.SetFormat(PF_BGRA32, Rect(0, 0, 1 << 28, 1 << 28)));
    // Each refused request leaves the bounds, the format and the pixels exactly as before.
    EXPECT_EQ(buffer.Bounds(), Rect(0, 0, 2, 1));
    EXPECT_EQ(buffer.PixelFormat, PF_BGR24);
    EXPECT_EQ(Letters(buffer), (TLetters{"ab"}));
}

} // namespace
