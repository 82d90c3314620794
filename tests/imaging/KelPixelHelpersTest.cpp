/*
 * Checks the integer helpers against tables of inputs and expected results, and reports the inputs
 * of any failing row.
 */
#include "imaging/KelPixelHelpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(KelPixelHelpers, ScaleRoundsHalvesAwayFromZero) {
    struct TCase {
        int A, B, C, Expected;
    };
    // Each row is A * B / C rounded to nearest with halves away from zero: 10 * 1 / 4 = 2.5 gives
    // 3, and 3 * 1 / -2 = -1.5 gives -2. A result of -1 marks a zero divisor or a result outside
    // 32 bits, as in INT_MIN * 1 / -1 = 2^31.
    const TCase cases[] = {
        {10, 1, 4, 3},
        {-10, 1, 4, -3},
        {10, -1, 4, -3},
        {-10, -1, -4, -3},
        {3, 1, -2, -2},
        {5, 1, 3, 2},
        {4, 1, 3, 1},
        {-4, 1, 3, -1},
        {400, 100, 300, 133},
        {0, 7, 9, 0},
        {1, 1, 0, -1},             // no divisor
        {INT_MAX, INT_MAX, 1, -1}, // beyond 32 bits
        {INT_MAX, 2, 2, INT_MAX},  // the product needs 64 bits, the result does not
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, 1, -1, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Scale(c.A, c.B, c.C), c.Expected) << c.A << " * " << c.B << " / " << c.C;
}

TEST(KelPixelHelpers, FitIntoLimitsTheLargerRatio) {
    struct TCase {
        int W, H, MaxW, MaxH;
        bool Result;
        int NewW, NewH;
    };
    // The side with the larger ratio to its limit is set to that limit and the other side is
    // scaled: 400 x 300 into 100 x 100 has ratios 4 and 3, so the width becomes 100 and the height
    // 300 * 100 / 400 = 75. A false result leaves both outputs at their -7 marker.
    const TCase cases[] = {
        {400, 300, 100, 100, true, 100, 75},
        {300, 400, 100, 100, true, 75, 100},
        {100, 100, 50, 50, true, 50, 50},    // tie: height limits
        {200, 100, 50, 25, true, 50, 25},    // tie again
        {3, 2, 1000, 1000, true, 1000, 667}, // enlarges too
        {1, 1000, 100, 100, true, 0, 100},   // 0.1 rounds down
        {0, 50, 100, 100, true, 0, 100},
        {640, 480, 0, 100, false, -7, -7},
        {640, 480, 100, 0, false, -7, -7},
        {0, 0, 100, 100, false, -7, -7}, // no proportion to keep
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.W << " x " << c.H << " into " << c.MaxW << " x " << c.MaxH);
        int newW = -7, newH = -7;
        EXPECT_EQ(FitInto(c.W, c.H, c.MaxW, c.MaxH, newW, newH), c.Result);
        EXPECT_EQ(newW, c.NewW);
        EXPECT_EQ(newH, c.NewH);
    }
}

TEST(KelPixelHelpers, ClampIntMakePixelAndRectToXYWH) {
    EXPECT_EQ(ClampInt(-5, 0, 9), 0);
    EXPECT_EQ(ClampInt(12, 0, 9), 9);
    EXPECT_EQ(ClampInt(4, 0, 9), 4);
    EXPECT_EQ(ClampInt(4, 9, 0), 9); // an inverted range: the minimum is tested first

    uint8_t pixel[4] = {0, 0, 0, 77};
    // MakePixel writes its three arguments in reverse order into the first three bytes and leaves
    // the fourth byte alone.
    MakePixel(1, 2, 3, pixel);
    EXPECT_EQ(pixel[0], 3);
    EXPECT_EQ(pixel[1], 2);
    EXPECT_EQ(pixel[2], 1);
    EXPECT_EQ(pixel[3], 77);

    // Right and bottom become a width of 8 - (-2) = 10 and a height of 4 - 3 = 1.
    EXPECT_EQ(RectToXYWH(Rect(-2, 3, 8, 4)), (TXYWH{-2, 3, 10, 1}));
}

} // namespace
