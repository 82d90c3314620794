/*
 * Tests ReducePixels, which shrinks a rectangle of the source into a destination rectangle of the
 * target. The pixels are grey, so PutGrey builds a source from a grid of values and Grey reads the
 * target back as one value per pixel. The fixture's Reduce reformats Target to the given bounds
 * before each reduction, so only the part of the destination inside those bounds is painted.
 */
#include "imaging/KelPixelReduce.h"

#include "imaging/KelPixelBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TGrid = std::vector<std::vector<int>>;

// Grey pixels (all three channels equal) from rows of values.
void PutGrey(TKelPixelBuffer& pixels, const TRect& bounds, const TGrid& rows) {
    ASSERT_TRUE(pixels.SetFormat(PF_BGR24, bounds));
    for (int y = 0; y < bounds.Height(); ++y) {
        for (int x = 0; x < bounds.Width(); ++x) {
            uint8_t* p = pixels.PixelAddress(bounds.Left + x, bounds.Top + y);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(rows[y][x]);
        }
    }
}

// The grey values back; -1 where the channels disagree.
TGrid Grey(const TKelPixels& pixels) {
    TGrid rows;
    for (int y = 0; y < pixels.Height; ++y) {
        std::vector<int> row;
        for (int x = 0; x < pixels.Width; ++x) {
            const uint8_t* p = pixels.PixelAddress(pixels.Left + x, pixels.Top + y);
            // Reporting -1 for unequal channels makes any mixing between channels visible.
            row.push_back(p[0] == p[1] && p[1] == p[2] ? p[0] : -1);
        }
        rows.push_back(row);
    }
    return rows;
}

class KelPixelReduceTest : public ::testing::Test {
protected:
    TGrid Reduce(const TRect& sourceRect, const TRect& destRect, const TRect& targetBounds) {
        // These checks use EXPECT rather than ASSERT because googletest's ASSERT macros cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(Target.SetFormat(PF_BGR24, targetBounds));
        EXPECT_TRUE(ReducePixels(Source, sourceRect, destRect, Target));
        return Grey(Target);
    }

    TKelPixelBuffer Source;
    TKelPixelBuffer Target;
};

TEST_F(KelPixelReduceTest, HalfSizeAveragesEachTwoByTwoBlock) {
    PutGrey(Source, Rect(0, 0, 4, 4),
            {{0, 4, 8, 8}, {8, 12, 8, 8}, {100, 100, 1, 2}, {100, 101, 3, 4}});
    // Each target pixel is the rounded mean of its 2 x 2 block: (0 + 4 + 8 + 12) / 4 = 6, (100 +
    // 100 + 100 + 101) / 4 = 100.25 gives 100, and (1 + 2 + 3 + 4) / 4 = 2.5 gives 3.
    EXPECT_EQ(Reduce(Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2)),
              (TGrid{{6, 8}, {100, 3}}));
}

TEST_F(KelPixelReduceTest, SamplesAtAQuarterAndThreeQuartersOfTheFootprint) {
    // A third: samples at image columns floor(0.75) = 0 and floor(2.25) = 2,
    // then 3 and 5; the rounding is to nearest.
    PutGrey(Source, Rect(0, 0, 6, 1), {{10, 200, 13, 40, 200, 41}});
    // The second pixel covers columns 3 to 6 and samples 3.75 and 5.25, that is 40 and 41, so 40.5
    // rounds to 41. The first pixel averages 10 and 13 to 11.5, which rounds to 12.
    EXPECT_EQ(Reduce(Rect(0, 0, 6, 1), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1)), (TGrid{{12, 41}}));
}

TEST_F(KelPixelReduceTest, PiecesPaintedApartMatchTheWhole) {
    PutGrey(Source, Rect(10, 20, 17, 25),
            {{1, 2, 3, 4, 5, 6, 7},
             {10, 20, 30, 40, 50, 60, 70},
             {11, 22, 33, 44, 55, 66, 77},
             {9, 8, 7, 6, 5, 4, 3},
             {90, 80, 70, 60, 50, 40, 30}});
    // Scrolled: the destination starts left of and above the target.
    const TRect source = Rect(10, 20, 17, 25);
    // The destination is 3 x 3 with its origin at (-1, -2).
    const TRect dest = Rect(-1, -2, 2, 1);
    const TGrid whole = Reduce(source, dest, Rect(-1, -2, 2, 1));
    // Target column 1, rows -1 and 0, is destination column 2, rows 1 and 2, so the piece must
    // equal those cells of the whole.
    const TGrid piece = Reduce(source, dest, Rect(1, -1, 2, 1));
    EXPECT_EQ(piece, (TGrid{{whole[1][2]}, {whole[2][2]}}));
    // Outside the destination the target is left alone.
    PutGrey(Target, Rect(1, 0, 3, 1), {{7, 7}});
    ASSERT_TRUE(ReducePixels(Source, source, dest, Target));
    EXPECT_EQ(Grey(Target), (TGrid{{whole[2][2], 7}}));
}

TEST_F(KelPixelReduceTest, ChannelsStayApart) {
    ASSERT_TRUE(Source.SetFormat(PF_BGR24, Rect(0, 0, 2, 2)));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = Source.PixelAddress(x, y);
            p[0] = 10;
            p[1] = 100;
            p[2] = static_cast<uint8_t>(200 + x + y);
        }
    }
    ASSERT_TRUE(Target.SetFormat(PF_BGR24, Rect(0, 0, 1, 1)));
    ASSERT_TRUE(ReducePixels(Source, Rect(0, 0, 2, 2), Rect(0, 0, 1, 1), Target));
    const uint8_t* p = Target.PixelAddress(0, 0);
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 100);
    // The third channel averages 200, 201, 201 and 202 to 201, and the other channels do not leak
    // in.
    EXPECT_EQ(p[2], 201);
}

TEST_F(KelPixelReduceTest, RefusesWhatItCannotReduce) {
    PutGrey(Source, Rect(0, 0, 2, 2), {{1, 2}, {3, 4}});
    ASSERT_TRUE(Target.SetFormat(PF_BGR24, Rect(0, 0, 1, 1)));
    // Refused in turn are a source rectangle reaching past the source bounds, an empty source
    // rectangle, an empty destination rectangle and an unallocated source.
    EXPECT_FALSE(ReducePixels(Source, Rect(1, 1, 3, 3), Rect(0, 0, 1, 1), Target));
    EXPECT_FALSE(ReducePixels(Source, Rect(0, 0, 0, 0), Rect(0, 0, 1, 1), Target));
    EXPECT_FALSE(ReducePixels(Source, Rect(0, 0, 2, 2), Rect(0, 0, 0, 1), Target));
    TKelPixelBuffer other;
    EXPECT_FALSE(ReducePixels(other, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Target));
}

} // namespace
