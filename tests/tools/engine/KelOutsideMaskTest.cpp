/*
 * Checks TKelOutsideMask: bits set and cleared by (x, y) read back through mask[x][y], AnyOutside
 * searches a rectangle clipped to the mask, and sizes are accepted or refused.
 */
#include "tools/engine/KelOutsideMask.h"

#include <gtest/gtest.h>

namespace {

TEST(KelOutsideMask, BitsReadBackAsColumnsOfRows) {
    TKelOutsideMask mask;
    ASSERT_TRUE(mask.SetSize(3, 130));
    // 130 rows need three words per column, as 64-bit words would (64 + 64 + 2). Rows 63, 64 and
    // 129 lie on the word edges.
    EXPECT_EQ(mask.ColumnWordCount(), 3);
    for (int y : {0, 63, 64, 129})
        mask.Set(2, y, true);
    mask.Set(1, 64, true);
    mask.Set(1, 64, false);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 130; ++y)
            EXPECT_EQ(mask[x][y], x == 2 && (y == 0 || y == 63 || y == 64 || y == 129))
                << x << ", " << y;
}

TEST(KelOutsideMask, AnyOutsideSearchesTheClippedStrip) {
    TKelOutsideMask mask;
    ASSERT_TRUE(mask.SetSize(4, 100));
    mask.Set(3, 70, true);
    // Right and bottom are exclusive: Rect(3, 0, 4, 70) stops just above row 70. A rectangle
    // reaching past the mask, as on the next line, is clipped to it.
    EXPECT_TRUE(mask.AnyOutside(Rect(0, 70, 4, 71)));
    EXPECT_TRUE(mask.AnyOutside(Rect(3, -5, 9, 200)));
    EXPECT_FALSE(mask.AnyOutside(Rect(0, 0, 3, 100)));
    EXPECT_FALSE(mask.AnyOutside(Rect(3, 0, 4, 70)));
    EXPECT_FALSE(mask.AnyOutside(Rect(3, 71, 4, 100)));
    EXPECT_FALSE(mask.AnyOutside(Rect(3, 70, 3, 71))); // empty
}

TEST(KelOutsideMask, EmptyAndInvalidSizes) {
    TKelOutsideMask mask;
    EXPECT_TRUE(mask.SetSize(0, 5));
    EXPECT_EQ(mask.Width(), 0);
    EXPECT_FALSE(mask.AnyOutside(Rect(0, 0, 5, 5)));
    // A zero width is an accepted empty mask, but a negative width is refused.
    EXPECT_FALSE(mask.SetSize(-1, 5));
}

} // namespace
