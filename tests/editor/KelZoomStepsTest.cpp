/*
 * Tests the zoom arithmetic shared by the view and the main window: stepping in and out through a
 * fixed table of ratios, fitting a picture to a view, keeping a fitted zoom fitted when the
 * picture's size changes on a turn, the percent shown, and placing the main window on the work
 * area. The step and refit functions never see the current zoom directly, only a compare callback
 * like the view's, which ComparedWith rebuilds here from two ratios rounded to thousandths.
 */
#include "editor/KelZoomSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// The view's comparison: both ratios in thousandths, rounded.
TKelZoomCompare ComparedWith(int numerator, int denominator) {
    // Returns 1, -1 or 0 for the table step against the current zoom; rounding to thousandths
    // makes ratios such as 2:4 and 1:2 compare equal.
    return [=](const TKelZoom& step) {
        const long a = std::lround(1000.0 * step.Numerator / step.Denominator);
        const long b = std::lround(1000.0 * numerator / denominator);
        return a > b ? 1 : (a < b ? -1 : 0);
    };
}

struct TStepCase {
    TKelZoom Current;
    TKelZoom In;
    TKelZoom Out;
};

TEST(ZoomSteps, StepToTheNeighboursOfTheCurrentZoom) {
    // The table runs from 1:16 to 16:1; an off-table zoom such as 0.37 steps to its neighbours 1:2
    // and 1:3, and a zoom beyond either end steps both ways to that end.
    const TStepCase cases[] = {
        {{1, 1}, {3, 2}, {3, 4}},
        // A best-fit ratio between two steps.
        {{37, 100}, {1, 2}, {1, 3}},
        {{16, 1}, {16, 1}, {12, 1}},
        {{1, 16}, {1, 12}, {1, 16}},
        // Beyond the table both ways.
        {{20, 1}, {16, 1}, {16, 1}},
        {{1, 40}, {1, 16}, {1, 16}},
    };
    for (const TStepCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Current.Numerator) + ":" +
                     std::to_string(c.Current.Denominator));
        const TKelZoomCompare compare = ComparedWith(c.Current.Numerator, c.Current.Denominator);
        EXPECT_EQ(ZoomInStep(compare), c.In);
        EXPECT_EQ(ZoomOutStep(compare), c.Out);
    }
}

TEST(ZoomSteps, FitShowsSmallImagesAtActualSizeAndLargeOnesWhole) {
    struct TCase {
        int ViewWidth, ViewHeight, ImageWidth, ImageHeight;
        TKelZoom Fit, BestFit;
    };
    // Fit keeps 1:1 when the picture fits and otherwise equals BestFit, the smaller ratio of the
    // two sides; for 1000 x 1000 over 400 x 300 that is 1000:400 rather than 1000:300.
    const TCase cases[] = {
        {1000, 1000, 400, 300, {1, 1}, {1000, 400}},
        // Relatively taller: the heights decide.
        {200, 300, 400, 300, {200, 400}, {200, 400}},
        {200, 300, 300, 900, {300, 900}, {300, 900}},
        // Equal ratios go by the heights.
        {100, 50, 200, 100, {50, 100}, {50, 100}},
    };
    for (const TCase& c : cases) {
        TKelZoom fit;
        TKelZoom best;
        ASSERT_TRUE(FitZoom(c.ViewWidth, c.ViewHeight, c.ImageWidth, c.ImageHeight, fit));
        ASSERT_TRUE(BestFitZoom(c.ViewWidth, c.ViewHeight, c.ImageWidth, c.ImageHeight, best));
        EXPECT_EQ(fit, c.Fit) << c.ViewWidth << "x" << c.ViewHeight;
        EXPECT_EQ(best, c.BestFit) << c.ViewWidth << "x" << c.ViewHeight;
    }
}

TEST(ZoomSteps, NoFitForAnEmptyViewOrImage) {
    TKelZoom zoom{3, 7};
    EXPECT_FALSE(BestFitZoom(0, 300, 400, 300, zoom));
    EXPECT_FALSE(BestFitZoom(300, 0, 400, 300, zoom));
    EXPECT_FALSE(FitZoom(300, 300, 0, 300, zoom));
    EXPECT_FALSE(FitZoom(0, 0, 400, 300, zoom));
    // The output is left unchanged when no fit exists.
    EXPECT_EQ(zoom, (TKelZoom{3, 7}));
}

TEST(ZoomSteps, ATurnKeepsAFittedViewFittedAndOtherZoomsAsTheyAre) {
    // A view of 600 x 400.
    struct TCase {
        const char* Name;
        TKelZoom Current;
        int OldWidth, OldHeight, NewWidth, NewHeight;
        bool Refit;
        TKelZoom Expected;
    };
    // Refit applies only when the current zoom was the fit of the old size. A quarter turn of 1500
    // x 1000 in 600 x 400 moves best fit from 400:1000 to 400:1500, and a 500 x 300 shown at 1:1
    // that turns to 300 x 500 no longer fits, so it becomes 400:500.
    const TCase cases[] = {
        {"best fit, quarter turn", {400, 1000}, 1500, 1000, 1000, 1500, true, {400, 1500}},
        {"best fit, larger after a small angle",
         {400, 1000},
         1500,
         1000,
         1560,
         1100,
         true,
         {400, 1100}},
        {"1:1 as opened, no longer fits", {1, 1}, 500, 300, 300, 500, true, {400, 500}},
        {"1:1 as opened, still fits", {1, 1}, 300, 200, 200, 300, true, {1, 1}},
        {"back from best fit to 1:1", {400, 500}, 300, 500, 500, 300, true, {1, 1}},
        {"best fit of a small picture, chosen", {2, 1}, 300, 200, 200, 300, true, {400, 300}},
        {"another zoom", {1, 2}, 1500, 1000, 1000, 1500, false, {}},
        {"1:1 over a picture that did not fit", {1, 1}, 1500, 1000, 1000, 1500, false, {}},
        {"best fit, the same size", {400, 1000}, 1500, 1000, 1500, 1000, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // zoom starts at 7:9 and is checked only when a refit is reported.
        TKelZoom zoom{7, 9};
        EXPECT_EQ(RefitZoom(ComparedWith(c.Current.Numerator, c.Current.Denominator), 600, 400,
                            c.OldWidth, c.OldHeight, c.NewWidth, c.NewHeight, zoom),
                  c.Refit);
        if (c.Refit) {
            EXPECT_EQ(zoom, c.Expected);
        }
    }
}

TEST(ZoomSteps, ThePercentShownIsWholeAndTenthsBelowTen) {
    // Values are tenths of a percent; from 10% on they round to whole percent, so 1:8, 12.5%,
    // gives 130 and 1:16, 6.25%, gives 63.
    const std::pair<TKelZoom, int64_t> cases[] = {
        {{1, 1}, 1000},
        {{1, 4}, 250},
        {{3, 4}, 750},
        {{16, 1}, 16000},
        {{1, 8}, 130},        // 12.5 % halves up
        {{1, 7}, 140},        // 14.29 %
        {{1, 12}, 83},        // 8.33 %
        {{1, 16}, 63},        // 6.25 % halves up
        {{1999, 20000}, 100}, // 9.995 % reaches 10 %
        {{565, 4000}, 140},   // a best fit, 14.125 %
        {{1, 3000}, 0},
        {{0, 1}, 0},
        {{1, 0}, 0},
        // No overflow at the int extremes.
        {{2147483647, 1}, 2147483647000},
        {{1, 2147483647}, 0},
    };
    for (const auto& [zoom, tenths] : cases) {
        SCOPED_TRACE(std::to_string(zoom.Numerator) + ":" + std::to_string(zoom.Denominator));
        EXPECT_EQ(ZoomPercentTenths(zoom), tenths);
    }
}

TEST(ZoomSteps, SizeMainWindowGrowsAndStaysOnTheWorkArea) {
    // The window frame is the window size less the view size, 100 x 100 in most cases; the new
    // window is the wanted view size plus that frame, kept on the work area.
    const TRect work = Rect(0, 0, 1000, 800);
    struct TCase {
        const char* Name;
        TRect Window;
        int ViewWidth, ViewHeight, Width, Height;
        TRect Expected;
    };
    // For example 600 x 350 plus the frame is 700 x 450, grown from the same corner; a 500 x 400
    // window at 700, 600 would pass the right and bottom edges, so it is centred at (1000 - 500) /
    // 2 = 250 and (800 - 400) / 2 = 200.
    const TCase cases[] = {
        {"large enough: unchanged", Rect(10, 20, 610, 420), 500, 300, 400, 200,
         Rect(10, 20, 610, 420)},
        {"grows in place", Rect(10, 20, 610, 420), 500, 300, 600, 350, Rect(10, 20, 710, 470)},
        {"moved onto the work area", Rect(-50, -10, 550, 390), 500, 300, 400, 200,
         Rect(0, 0, 600, 400)},
        {"centred when it would pass the edge", Rect(700, 600, 1000, 800), 200, 100, 400, 300,
         Rect(250, 200, 750, 600)},
        {"cut to the work area", Rect(0, 0, 600, 400), 500, 300, 1500, 1000, Rect(0, 0, 1000, 800)},
        {"the largest numbers: cut, no overflow", Rect(100, 50, 600, 400), 400, 300, 2147483647,
         2147483647, Rect(0, 0, 1000, 800)},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(
            SizeMainWindowBounds(c.Window, c.ViewWidth, c.ViewHeight, c.Width, c.Height, work),
            c.Expected)
            << c.Name;
    }
    // A work area that does not start at 0 centres within itself.
    EXPECT_EQ(
        SizeMainWindowBounds(Rect(1900, 0, 2100, 100), 100, 50, 100, 50, Rect(1000, 0, 2000, 800)),
        Rect(1400, 0, 1600, 100));
}

} // namespace
