/*
 * Checks the basic pixel-layout helpers and the rectangle copy: bits per pixel from a format code,
 * row strides padded to four bytes, and pixel addressing of wrapped memory. It also checks how
 * CopyRect and CopyFrom clip to both images and copy nothing between different formats. The copy
 * tests share a fixture whose source holds letters, so results read back as rows of text.
 */
#include "imaging/KelPixels.h"

#include "imaging/KelPixelBuffer.h"
#include "tests/imaging/LetterPixels.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(KelPixels, BitsPerPixelDecodesTheFormatCode) {
    struct TCase {
        TKelPixelFormat Format;
        uint32_t Bits;
    };
    // Each format code is paired with the bits BitsPerPixel must return; codes it does not
    // recognise, such as 0x0000 or 0x1000, must give 0.
    const TCase cases[] = {
        {PF_BGR24, 24}, {PF_BGRA32, 32}, {0x0001, 8},  {0x0003, 24},  {0x0008, 24}, {0x0006, 32},
        {0x0026, 64},   {0x0031, 16},    {0x0044, 96}, {0x0146, 160}, {0x0102, 32}, {0x0202, 24},
        {0x0052, 24},   {0x0000, 0},     {0x0009, 0},  {0x114F, 0},   {0x1000, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BitsPerPixel(c.Format), c.Bits) << std::hex << c.Format;
}

TEST(KelPixels, RowsArePaddedToFourBytes) {
    // A stride is width times bits, rounded up to whole bytes and then to a multiple of four. For
    // example, 5 pixels at 24 bits is 15 bytes, padded to 16, and 5 at 8 bits is 5, padded to 8.
    // The last case, 2^31 pixels of 3 bytes, needs a result beyond 32 bits.
    EXPECT_EQ(PaddedStride(0, 24), 0);
    EXPECT_EQ(PaddedStride(1, 24), 4);
    EXPECT_EQ(PaddedStride(4, 24), 12);
    EXPECT_EQ(PaddedStride(5, 24), 16);
    EXPECT_EQ(PaddedStride(5, 8), 8);
    EXPECT_EQ(PaddedStride(int64_t{1} << 31, 24), int64_t{3} << 31);
}

TEST(KelPixels, WrapAddressesPixelsFromItsTopLeftCorner) {
    uint8_t memory[64] = {};
    TKelPixels pixels;
    pixels.Wrap(Rect(10, 20, 13, 22), memory, PF_BGR24, 12);
    EXPECT_EQ(pixels.BytesPerPixel, 3);
    TRect bounds;
    pixels.GetBounds(bounds);
    EXPECT_EQ(bounds, Rect(10, 20, 13, 22));
    EXPECT_EQ(pixels.PixelAddress(10, 20), memory);
    // (12, 21) is one 12-byte row below the corner (10, 20) and two 3-byte pixels right of it: 12
    // + 6.
    EXPECT_EQ(pixels.PixelAddress(12, 21), memory + 12 + 6);
}

// A 4 x 3 destination of dots at (0, 0) and a 3 x 2 source at (10, 10).
class KelPixelsCopy : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Target.SetFormat(PF_BGR24, Rect(0, 0, 4, 3)));
        ASSERT_TRUE(Source.SetFormat(PF_BGR24, Rect(10, 10, 13, 12)));
        PutLetters(Source, {"abc", "def"});
    }
    TKelPixelBuffer Target, Source;
};

TEST_F(KelPixelsCopy, CopiesOnlyThePartInsideBoth) {
    struct TCase {
        int32_t X, Y;
        TRect SourceRect;
        TLetters Expected;
    };
    const TCase cases[] = {
        {1, 1, Rect(10, 10, 12, 12), {"....", ".ab.", ".de."}},
        // Sticks out of the destination at the right and the bottom.
        {2, 2, Rect(10, 10, 13, 12), {"....", "....", "..ab"}},
        // Starts left of and reaches below the source: only (10, 11) and
        // (11, 11) exist, landing one column right of (x, y).
        {0, 0, Rect(9, 11, 12, 15), {".de.", "....", "...."}},
        // Lands left of and above the destination.
        {-2, -1, Rect(10, 10, 13, 12), {"f...", "....", "...."}},
        // Disjoint from the source, or landing outside the destination.
        {0, 0, Rect(0, 0, 5, 5), {"....", "....", "...."}},
        {4, 0, Rect(10, 10, 13, 12), {"....", "....", "...."}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.X << ", " << c.Y);
        // Cleared before each case so that only this case's copy shows as letters; zero reads back
        // as '.'.
        std::memset(Target.Bits, 0, static_cast<size_t>(Target.Stride) * Target.Height);
        Target.CopyRect(c.X, c.Y, Source, c.SourceRect);
        EXPECT_EQ(Letters(Target), c.Expected);
    }
}

TEST_F(KelPixelsCopy, CopyFromUsesEqualCoordinates) {
    // CopyFrom copies where the two bounds overlap, (10, 11)-(12, 12), which is "de", landing one
    // column right of this target's left edge 9.
    ASSERT_TRUE(Target.SetBounds(Rect(9, 11, 12, 13), false));
    Target.CopyFrom(Source);
    EXPECT_EQ(Letters(Target), (TLetters{".de", "..."}));
}

TEST_F(KelPixelsCopy, DifferentFormatsCopyNothing) {
    TKelPixelBuffer gray;
    ASSERT_TRUE(gray.SetFormat(0x0001, Rect(10, 10, 13, 12)));
    std::memset(gray.Bits, 'x', static_cast<size_t>(gray.Stride) * gray.Height);
    // Neither direction changes its destination, so the letters and the 'x' bytes both stay.
    Source.CopyFrom(gray);
    EXPECT_EQ(Letters(Source), (TLetters{"abc", "def"}));
    gray.CopyFrom(Source);
    EXPECT_EQ(gray.Bits[0], 'x');
}

} // namespace
