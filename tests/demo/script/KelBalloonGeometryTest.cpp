/*
 * Checks BalloonGeometry, which takes a text size, a target point, a placement and a screen size
 * and lays out a speech balloon window. It chooses the corner the tail leaves from and places the
 * window so the tail's tip lands on the point. It also returns the body band, the tail triangle
 * and the text offset. The tests cover the automatic corner, chosen by which half of the screen
 * the point is in, the fixed corners 1 to 4, and out-of-range placements, which fall back to the
 * automatic choice.
 */
#include "demo/script/KelBalloonGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The window height of 48 is the 32 of the body plus a 16 band for the tail; corner 1 puts that
// band above the body.
TEST(KelBalloonGeometry, ShortTextAtTheTopLeftTakesCornerOne) {
    // Text of 60 x 14: R = 66 x 16, the body 82 x 32, the window 82 x 48.
    const TKelBalloonGeometry g = BalloonGeometry(60, 14, 100, 100, 0, 1024, 768);
    EXPECT_EQ(g.Corner, 1);
    // WindowPos plus Tip gives back the target point: 84 + 16 = 100 and 100 + 0 = 100.
    EXPECT_EQ(g.WindowPos, (TKelDemoPoint{84, 100}));
    EXPECT_EQ(g.Tip, (TKelDemoPoint{16, 0}));
    EXPECT_EQ(g.Width, 82);
    EXPECT_EQ(g.Height, 48);
    EXPECT_EQ(g.BodyTop, 16);
    EXPECT_EQ(g.BodyHeight, 32);
    // TextOffset.Y is BodyTop + 8 in the upper corners (16 + 8 = 24), and 8 in the lower ones,
    // where BodyTop is 0.
    EXPECT_EQ(g.TextOffset, (TKelDemoPoint{12, 24}));
    // The tail's base runs from 16 to 32 on the body's top edge (y 16), and its apex is the tip at
    // (16, 0).
    EXPECT_EQ(g.Tail, (std::array<TKelDemoPoint, 3>{TKelDemoPoint{16, 16}, {16, 0}, {32, 16}}));
}

TEST(KelBalloonGeometry, CornerOpensTowardsTheScreensCentre) {
    struct TCase {
        int X, Y, Placement, Corner;
        TKelDemoPoint Tip;
        TKelDemoPoint TextOffset;
    };
    // Body 82 x 32 (W = 82, Hb = 32).
    const std::vector<TCase> cases{
        {100, 100, 0, 1, {16, 0}, {12, 24}},
        // Exactly half the width or height counts as the left or top half.
        {512, 384, 0, 1, {16, 0}, {12, 24}},
        {513, 100, 0, 2, {66, 0}, {12, 24}},
        {100, 385, 0, 3, {15, 47}, {12, 8}},
        {900, 700, 0, 4, {65, 47}, {12, 8}},
        // Fixed corners, and placements out of range chosen automatically.
        {100, 100, 4, 4, {65, 47}, {12, 8}},
        {900, 700, 1, 1, {16, 0}, {12, 24}},
        {900, 700, 5, 4, {65, 47}, {12, 8}},
        {900, 700, -1, 4, {65, 47}, {12, 8}},
    };
    // The tips are mirrored per corner: corner 2 has x 66 = 82 - 16, and the lower corners have y
    // 47, the window's last row. Placements 1 to 4 force a corner; 5 and -1 are out of range, so
    // the point 900,700 in the lower right half picks corner 4.
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " placement " << c.Placement);
        const TKelBalloonGeometry g = BalloonGeometry(60, 14, c.X, c.Y, c.Placement, 1024, 768);
        EXPECT_EQ(g.Corner, c.Corner);
        EXPECT_EQ(g.Tip, c.Tip);
        EXPECT_EQ(g.TextOffset, c.TextOffset);
        // The tip is on the point, whatever the corner.
        EXPECT_EQ(g.WindowPos.X + g.Tip.X, c.X);
        EXPECT_EQ(g.WindowPos.Y + g.Tip.Y, c.Y);
        EXPECT_EQ(g.Height, 48);
        // In the upper corners the body sits under the 16-pixel tail band; in the lower corners it
        // starts at the top.
        EXPECT_EQ(g.BodyTop, c.Corner <= 2 ? 16 : 0);
    }
}

TEST(KelBalloonGeometry, TailTrianglesOfTheLowerCorners) {
    // The placements are fixed here, so the point (10, 700) does not choose the corners; that is
    // why corner 2 can be drawn there.
    const TKelBalloonGeometry three = BalloonGeometry(60, 14, 10, 700, 3, 1024, 768);
    // The lower tails have their base on the body's last row (y 31 = 32 - 1) and their apex on the
    // window's last row (y 47).
    EXPECT_EQ(three.Tail,
              (std::array<TKelDemoPoint, 3>{TKelDemoPoint{15, 31}, {31, 31}, {15, 47}}));
    const TKelBalloonGeometry four = BalloonGeometry(60, 14, 10, 700, 4, 1024, 768);
    EXPECT_EQ(four.Tail, (std::array<TKelDemoPoint, 3>{TKelDemoPoint{65, 31}, {49, 31}, {65, 47}}));
    const TKelBalloonGeometry two = BalloonGeometry(60, 14, 10, 700, 2, 1024, 768);
    // Corner 2 mirrors corner 1: the apex is at (66, 0) and the base runs left to x 50.
    EXPECT_EQ(two.Tail, (std::array<TKelDemoPoint, 3>{TKelDemoPoint{66, 16}, {66, 0}, {50, 16}}));
}

} // namespace
