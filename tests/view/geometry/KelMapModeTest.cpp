/*
 * Tests TKelMapMode's conversion between logical and device points: the default identity, flooring
 * division, both origins, round trips at zoom in and zoom out, rects mapped corner by corner,
 * clamping of products that overflow, and a zero extent. It also checks how TKelHiMetric sets
 * itself from printer metrics, with the physical offset moving the origin. Last come the static
 * conversions between units of a hundredth of a millimetre and millimetres, centimetres, inches
 * and points, as 2.5 cm giving 2500 shows.
 */
#include "view/geometry/KelMapMode.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace {

TEST(KelMapMode, NewMapModeIsTheIdentity) {
    const TKelMapMode mode;
    for (TPoint p : {TPoint{0, 0}, TPoint{-7, 12}, TPoint{INT_MAX, INT_MIN}}) {
        EXPECT_EQ(mode.LogicalToDevice(p), p);
        EXPECT_EQ(mode.DeviceToLogical(p), p);
    }
}

TEST(KelMapMode, HalfSizeFloorsTowardsMinusInfinity) {
    TKelMapMode mode;
    mode.LogicalExtentX = mode.LogicalExtentY = 2;
    struct TCase {
        int32_t Logical, Device;
    };
    // Logical extent 2 halves each value with floor division: 3 gives 1, but -3 gives -2 and -1
    // gives -1, not 0 as C++ truncation would.
    const TCase cases[] = {{3, 1}, {-3, -2}, {-1, -1}, {0, 0}, {1, 0}, {-4, -2}};
    for (const TCase& c : cases) {
        EXPECT_EQ(mode.LogicalToDevice(TPoint{c.Logical, c.Logical}), (TPoint{c.Device, c.Device}))
            << c.Logical;
    }
}

TEST(KelMapMode, OriginsShiftBothWays) {
    TKelMapMode mode;
    mode.LogicalOriginX = 10;
    mode.LogicalOriginY = -4;
    mode.DeviceOriginX = 100;
    mode.DeviceOriginY = 200;
    mode.DeviceExtentX = 3; // zoom in three times horizontally
    mode.LogicalExtentY = 2;
    // x: (12-10)*3+100 = 106. y: (1-(-4))/2 = 2.5, floored to 2, then +200 = 202.
    EXPECT_EQ(mode.LogicalToDevice(TPoint{12, 1}), (TPoint{106, 202}));
    // Back again, y: (202-200)*2-4 = 0, not 1, because the way back lands on the start of the
    // device pixel.
    EXPECT_EQ(mode.DeviceToLogical(TPoint{106, 202}), (TPoint{12, 0}));
    // x: (99-100)/3 floors to -1, then +10 = 9. y: (199-200)*2-4 = -6.
    EXPECT_EQ(mode.DeviceToLogical(TPoint{99, 199}), (TPoint{9, -6}));
}

TEST(KelMapMode, RoundTripIsExactZoomedInAndLandsOnPixelStartZoomedOut) {
    TKelMapMode zoomIn;
    zoomIn.DeviceExtentX = zoomIn.DeviceExtentY = 4;
    zoomIn.DeviceOriginX = -13;
    TKelMapMode zoomOut;
    zoomOut.LogicalExtentX = zoomOut.LogicalExtentY = 3;
    zoomOut.DeviceOriginY = 5;
    for (int32_t v = -10; v <= 10; ++v) {
        const TPoint p{v, -v};
        EXPECT_EQ(zoomIn.DeviceToLogical(zoomIn.LogicalToDevice(p)), p);
        // Zoomed out by 3, each device pixel covers three logical values, so the round trip gives
        // 3*floor(p/3). That is a multiple of 3 and at most 2 below p, and the device origin of 5
        // cancels out.
        const TPoint back = zoomOut.DeviceToLogical(zoomOut.LogicalToDevice(p));
        // Start of p's device pixel: a multiple of 3, at most 2 units lower.
        for (auto [got, want] : {std::pair{back.X, p.X}, std::pair{back.Y, p.Y}}) {
            EXPECT_LE(got, want);
            EXPECT_GT(got, want - 3);
            // C++ % takes the sign of the dividend, so the remainder is shifted into 0..2 before
            // comparing.
            EXPECT_EQ(((got % 3) + 3) % 3, 0) << want;
        }
    }
}

TEST(KelMapMode, RectsMapCornerByCornerWithoutNormalising) {
    TKelMapMode mode;
    mode.DeviceExtentX = -1; // mirrored horizontally
    mode.LogicalExtentY = 2;
    // x is mirrored, giving -1 and -5. y halves with floor, giving 0 and 3. Left stays greater
    // than Right, because the corners are not swapped.
    EXPECT_EQ(mode.LogicalRectToDevice(Rect(1, 1, 5, 6)), Rect(-1, 0, -5, 3));
}

TEST(KelMapMode, LargeProductsAndZeroExtentsStayDefined) {
    TKelMapMode mode;
    mode.DeviceExtentX = 100000; // the product needs more than 32 bits
    mode.LogicalExtentX = 3;
    // 30000*100000 = 3e9 exceeds 32 bits, yet divided by 3 it is 1e9. 100000*100000/3 exceeds
    // INT_MAX and is clamped.
    EXPECT_EQ(mode.LogicalToDevice(TPoint{30000, 0}).X, 1000000000);
    EXPECT_EQ(mode.LogicalToDevice(TPoint{100000, 0}).X, INT_MAX);
    EXPECT_EQ(mode.LogicalToDevice(TPoint{-100000, 0}).X, INT_MIN);

    mode.LogicalExtentY = 0;
    mode.DeviceOriginY = 7;
    // A zero logical extent maps every value to the device origin instead of dividing by zero.
    EXPECT_EQ(mode.LogicalToDevice(TPoint{0, 12}).Y, 7);
}

TEST(KelHiMetric, PrinterOffsetMovesTheOrigin) {
    TKelHiMetric mode;
    TKelDeviceMetrics printer;
    printer.PrintableWidth = 4800; // 600 dpi, 8 x 10 in printable
    printer.PrintableHeight = 6000;
    printer.PrintableWidthMillimeters = 203.2;
    printer.PrintableHeightMillimeters = 254.0;
    printer.PhysicalOffsetX = 50;
    printer.PhysicalOffsetY = 50;
    mode.SetFromDevice(printer);
    EXPECT_EQ(mode.LogicalExtentX, 20320);
    EXPECT_EQ(mode.LogicalExtentY, 25400);
    EXPECT_EQ(mode.LogicalToDevice(TPoint{0, 0}), (TPoint{-50, -50}));
    // One inch from the paper corner is 600 pixels from it.
    EXPECT_EQ(mode.LogicalToDevice(TPoint{2540, 2540}), (TPoint{550, 550}));
    // (4750+50)*25400/6000 = 20320.
    EXPECT_EQ(mode.DeviceToLogical(TPoint{-50, 4750}), (TPoint{0, 20320}));
}

TEST(KelMapMode, UnitConversions) {
    EXPECT_EQ(TKelMapMode::PointsToUnits(72), 2540);
    // 2540/72 = 35.28, rounded to 35.
    EXPECT_EQ(TKelMapMode::PointsToUnits(1), 35);
    EXPECT_EQ(TKelMapMode::CentimetersToUnits(2.5f), 2500);
    EXPECT_EQ(TKelMapMode::InchesToUnits(-1.5f), -3810);
    EXPECT_EQ(TKelMapMode::MillimetersToUnits(0.125f), 12); // 12.5: halves to even
    // 37.5 rounds to the even 38.
    EXPECT_EQ(TKelMapMode::MillimetersToUnits(0.375f), 38);
    EXPECT_EQ(TKelMapMode::MillimetersToUnits(1e30f), INT_MAX);

    EXPECT_FLOAT_EQ(TKelMapMode::UnitsToMillimeters(250), 2.5f);
    EXPECT_FLOAT_EQ(TKelMapMode::UnitsToCentimeters(1500), 1.5f);
    EXPECT_FLOAT_EQ(TKelMapMode::UnitsToInches(3810), 1.5f);
    EXPECT_FLOAT_EQ(TKelMapMode::UnitsToPoints(2540), 72.0f);
    EXPECT_FLOAT_EQ(TKelMapMode::UnitsToPoints(100), 2.8346457f);
}

} // namespace
