/*
 * Tests the scrolling view's free geometry functions against a fixed frame: how far to move the
 * origin and how much the content exceeds the window, clamping a scroll delta, scroll bar ranges,
 * the position change for each bar action, comparing a zoom with a map mode's scale, and rectangle
 * union. The scroll-correction cases show that a scroll bar takes its thickness from the other
 * dimension, and that one bar can make the other necessary.
 */
#include "view/geometry/KelViewGeometry.h"

#include "view/geometry/KelMapMode.h"

#include <gtest/gtest.h>

namespace {

// A 400 x 300 view whose bars are 15 device pixels thick.
constexpr TKelScrollFrame Frame{400, 300, 15, 15};

TEST(KelViewGeometry, ScrollCorrection) {
    struct TCase {
        const char* Name;
        int32_t ContentWidth, ContentHeight;
        TPoint Origin;
        TKelScrollCorrection Expected;
    };
    // The expected four values are the shift to add to the origin, then how far content exceeds
    // the area left beside any bars (negative when it is smaller). For example, 100 wide in 400
    // gives a shift of (400-100)/2 = 150 and an excess of -300. With a horizontal bar the height
    // is 285, so 100 high is centred at floor(92.5) = 92. For 1000x290, the bar leaves 285 < 290,
    // so a vertical bar is added and the width becomes 385, giving 615 and 5.
    const TCase cases[] = {
        {"small content is centred", 100, 100, {0, 0}, {150, 100, -300, -200}},
        {"centred from elsewhere", 100, 100, {-40, 7}, {190, 93, -300, -200}},
        {"wide content keeps its origin, height centred under the bar",
         1000,
         100,
         {0, 0},
         {0, 92, 600, -185}},
        {"scrolled past the end: far edges aligned", 1000, 100, {-700, 92}, {100, 0, 600, -185}},
        {"gap before the content closed", 1000, 100, {20, 92}, {-20, 0, 600, -185}},
        {"inside the range nothing moves", 1000, 100, {-300, 92}, {0, 0, 600, -185}},
        {"content exactly as wide as the window", 400, 100, {-5, 100}, {5, 0, 0, -200}},
        {"horizontal bar makes the vertical one needed", 1000, 290, {0, 0}, {0, 0, 615, 5}},
        {"vertical bar makes the horizontal one needed", 395, 1000, {0, 0}, {0, 0, 10, 715}},
        {"vertical bar only, narrower content centred beside it",
         380,
         1000,
         {0, 0},
         {2, 0, -5, 700}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(GetScrollCorrection(c.ContentWidth, c.ContentHeight, c.Origin, Frame), c.Expected)
            << c.Name;
    }
}

TEST(KelViewGeometry, ClampScrollDeltaKeepsTheOriginInRange) {
    struct TCase {
        int32_t Origin, Excess, Wanted, Expected;
    };
    // The origin must stay within -excess..0. From -30, +50 would reach +20, so the delta is cut
    // to 30. From -500, -200 would pass -600, so it is cut to -100. With no excess, nothing may
    // scroll.
    const TCase cases[] = {
        {150, -300, 40, 0},      // content smaller than the window
        {0, 0, -10, 0},          // nothing to scroll
        {-300, 600, 50, 50},     // inside the range
        {-30, 600, 50, 30},      // would leave a gap before the content
        {-500, 600, -200, -100}, // would scroll past the end
        {-600, 600, -1, 0},      // at the end already
        {0, 600, 0, 0},          // no shift wanted
    };
    for (const TCase& c : cases) {
        int32_t dx = c.Wanted;
        int32_t dy = c.Wanted;
        // The same values feed both axes, so x and y are checked to clamp alike.
        ClampScrollDelta(dx, dy, TPoint{c.Origin, c.Origin}, c.Excess, c.Excess);
        EXPECT_EQ(dx, c.Expected) << c.Origin << " " << c.Excess << " " << c.Wanted;
        EXPECT_EQ(dy, c.Expected) << c.Origin << " " << c.Excess << " " << c.Wanted;
    }
}

TEST(KelViewGeometry, ScrollBarCoversContentPlusWindow) {
    // 1000 wide in a 400-wide window: range 0..999, page 400, positions 0..600.
    const TKelScrollBarInfo wide = ScrollBarInfo(600, 400, -200);
    // Max is excess+page-1 = 999 and the position is the negated origin. LastPosition is 999+1-400
    // = 600.
    EXPECT_EQ(wide, (TKelScrollBarInfo{0, 999, 400, 200}));
    EXPECT_TRUE(wide.Visible());
    EXPECT_EQ(wide.LastPosition(), 600);
    // A page that covers the whole range hides the bar.
    EXPECT_FALSE(ScrollBarInfo(0, 400, 0).Visible());
    EXPECT_FALSE(ScrollBarInfo(-300, 400, 150).Visible());
    // One unit of excess is enough to show the bar.
    EXPECT_TRUE(ScrollBarInfo(1, 400, 0).Visible());
}

TEST(KelViewGeometry, ScrollBarActionsStayInTheRange) {
    using A = TKelScrollAction;
    struct TCase {
        A Action;
        int32_t Position, Track, Page, Expected;
    };
    // Range 0..999 with the given page; line step 10.
    const TCase cases[] = {
        {A::LineBack, 200, 0, 400, -10},    {A::LineForward, 200, 0, 400, 10},
        {A::PageBack, 200, 0, 400, -200},   {A::PageForward, 200, 0, 400, 300},
        {A::Track, 200, 450, 400, 250},     {A::Other, 200, 450, 400, 0},
        {A::LineBack, 5, 0, 400, -5},       {A::LineForward, 595, 0, 400, 5},
        {A::PageForward, 500, 0, 400, 100}, {A::Track, 200, 900, 400, 400},
        {A::PageForward, 0, 0, 2, 2}, // 1.5 rounds up
        {A::PageForward, 0, 0, 5, 4}, // 3.75
        {A::PageForward, 0, 0, 6, 5}, // 4.5 rounds up
        {A::PageBack, 100, 0, 7, -5}, // 5.25
    };
    for (const TCase& c : cases) {
        const TKelScrollBarInfo bar{0, 999, c.Page, c.Position};
        EXPECT_EQ(ScrollBarChange(c.Action, bar, c.Track, 10), c.Expected)
            << static_cast<int>(c.Action) << " at " << c.Position << " page " << c.Page;
    }
}

TEST(KelViewGeometry, CompareZoomInThousandths) {
    TKelMapMode actualSize;
    TKelMapMode bestFit;
    bestFit.DeviceExtentX = 800;
    bestFit.LogicalExtentX = 4000;
    struct TCase {
        const TKelMapMode& Mode;
        int32_t Numerator, Denominator;
        int Expected;
    };
    // The result is the sign of the given zoom compared with the mode's device/logical scale, both
    // in rounded thousandths. For example, 800/4000 is 200 thousandths, so 1/5 is equal, 1/4 (250)
    // is larger and 1/6 (167) is smaller.
    const TCase cases[] = {
        {actualSize, 3, 2, 1},
        {actualSize, 1, 1, 0},
        {actualSize, 3, 4, -1},
        {actualSize, 2001, 2000, 1},   // 1000.5 rounds to 1001
        {actualSize, 20001, 20000, 0}, // equal in thousandths
        {bestFit, 1, 5, 0},
        {bestFit, 1, 4, 1},
        {bestFit, 1, 6, -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CompareZoom(c.Numerator, c.Denominator, c.Mode), c.Expected)
            << c.Numerator << ":" << c.Denominator;
}

TEST(KelViewGeometry, UnionRectIgnoresEmptyRectangles) {
    const TRect a = Rect(0, 0, 10, 10);
    const TRect b = Rect(5, -5, 20, 8);
    EXPECT_EQ(UnionRect(a, b), Rect(0, -5, 20, 10));
    EXPECT_EQ(UnionRect(TRect{}, b), b);
    // A zero-width rect counts as empty and is dropped rather than stretching the union.
    EXPECT_EQ(UnionRect(a, Rect(50, 50, 50, 60)), a);
    EXPECT_TRUE(UnionRect(TRect{}, Rect(3, 3, 3, 3)).IsEmpty());
}

} // namespace
