#include "print/layout/KelPrintLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

// A printer at 254 dpi, where one device pixel is exactly 0.1 mm (10 units),
// so every expected length below can be worked out by hand. Sizes and
// margins in device pixels.
TKelSheet Sheet(int32_t paperWidth, int32_t paperHeight, int32_t left, int32_t top, int32_t right,
                int32_t bottom) {
    TKelSheet sheet;
    sheet.PhysicalWidth = paperWidth;
    sheet.PhysicalHeight = paperHeight;
    sheet.PhysicalOffsetX = left;
    sheet.PhysicalOffsetY = top;
    sheet.PageWidth = paperWidth - left - right;
    sheet.PageHeight = paperHeight - top - bottom;
    TKelDeviceMetrics device;
    device.PrintableWidth = sheet.PageWidth;
    device.PrintableHeight = sheet.PageHeight;
    device.PrintableWidthMillimeters = sheet.PageWidth / 10.0;
    device.PrintableHeightMillimeters = sheet.PageHeight / 10.0;
    device.PhysicalOffsetX = left;
    device.PhysicalOffsetY = top;
    sheet.MapMode.SetFromDevice(device);
    return sheet;
}

// A4 (210 x 297 mm) with a larger left and a larger bottom margin.
TKelSheet A4() {
    return Sheet(2100, 2970, 42, 50, 30, 70);
}
// Letter (8.5 x 11 in = 215.9 x 279.4 mm).
TKelSheet Letter() {
    return Sheet(2159, 2794, 64, 50, 60, 80);
}

// A sheet as the printer object describes one: whole points of paper and
// margins in device pixels at dpi, and the printable millimetres of exactly
// those pixels.
TKelSheet SheetAt(int dpi, double paperWidthPoints, double paperHeightPoints, double marginPoints,
                  double rightMarginPoints) {
    const auto pixels = [dpi](double points) {
        return static_cast<int32_t>(std::lround(points * dpi / 72));
    };
    TKelSheet sheet;
    sheet.PhysicalWidth = pixels(paperWidthPoints);
    sheet.PhysicalHeight = pixels(paperHeightPoints);
    sheet.PhysicalOffsetX = sheet.PhysicalOffsetY = pixels(marginPoints);
    sheet.PageWidth = sheet.PhysicalWidth - sheet.PhysicalOffsetX - pixels(rightMarginPoints);
    sheet.PageHeight = sheet.PhysicalHeight - 2 * sheet.PhysicalOffsetY;
    TKelDeviceMetrics device;
    device.PrintableWidth = sheet.PageWidth;
    device.PrintableHeight = sheet.PageHeight;
    device.PrintableWidthMillimeters = sheet.PageWidth * 25.4 / dpi;
    device.PrintableHeightMillimeters = sheet.PageHeight * 25.4 / dpi;
    device.PhysicalOffsetX = sheet.PhysicalOffsetX;
    device.PhysicalOffsetY = sheet.PhysicalOffsetY;
    sheet.MapMode.SetFromDevice(device);
    return sheet;
}

TEST(KelPrintLayout, NaturalSizeFollowsTheResolution) {
    struct TCase {
        int32_t Pixels, Dpi, Expected;
    };
    const TCase cases[] = {
        {3000, 300, 25400},                 // 10 in
        {2000, 300, 16933},                 // 6.6666665 in
        {720, 72, 25400},                   // 10 in
        {100, 72, 3528},                    // 1.3888889 in
        {960, 96, 25400},                   // 10 in
        {100, 96, 2646},                    // 1.0416666 in
        {100, 0, 2646},                     // no resolution: 96 dpi
        {1, 2'000'000'000, 1},              // never 0: nothing divides by it
        {2'000'000'000, 1, MaxPrintLength}, // bounded
    };
    for (const TCase& c : cases)
        EXPECT_EQ(NaturalLength(c.Pixels, c.Dpi), c.Expected) << c.Pixels << " @ " << c.Dpi;
}

TEST(KelPrintLayout, SheetExtentIsThePaperWhateverTheMargins) {
    EXPECT_EQ(SheetExtent(A4()), (TPoint{21000, 29700}));
    EXPECT_EQ(SheetExtent(Letter()), (TPoint{21590, 27940}));
    EXPECT_EQ(PrintableOrigin(A4()), (TPoint{420, 500}));
    EXPECT_EQ(PrintableOrigin(Letter()), (TPoint{640, 500}));
}

TEST(KelPrintLayout, CenterOnSheetTruncatesHalvesTowardsZero) {
    struct TCase {
        TKelSheet Sheet;
        int32_t Width, Height;
        TPoint Expected;
    };
    const TCase cases[] = {
        {A4(), 10000, 7000, {5500, 11350}},      // even
        {A4(), 10001, 7001, {5499, 11349}},      // odd
        {A4(), 25401, 16933, {-2200, 6383}},     // wider than the sheet
        {Letter(), 25400, 16933, {-1905, 5503}}, // wider than the sheet
        {Letter(), 1, 1, {10794, 13969}},        // a dot
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CenterOnSheet(c.Sheet, c.Width, c.Height), c.Expected)
            << c.Width << " x " << c.Height;
}

TEST(KelPrintLayout, FitToMediaUsesTheLargerMarginOnBothSides) {
    // A4: printable 420..20580 across (the left margin, 4.2 mm, on both
    // sides) and 700..29000 down (the bottom margin, 7 mm, on both sides).
    struct TCase {
        TKelSheet Sheet;
        int32_t Width, Height;
        TKelPrintPlacement Expected;
    };
    const TCase cases[] = {
        {A4(), 3000, 2000, {420, 8130, 20160, 13440}}, // landscape: width limits
        {A4(), 2000, 3000, {1067, 700, 18867, 28300}}, // portrait: height limits
        {A4(), 0, 100, {10359, 700, 283, 28300}},      // a zero side counts as 1
        // Margins mirrored: right 4.2 mm and top 7 mm are the larger ones.
        {Sheet(2100, 2970, 30, 70, 42, 50), 3000, 2000, {420, 8130, 20160, 13440}},
        // Letter: 640..20950 across, 800..27140 down.
        {Letter(), 25400, 16933, {640, 7200, 20310, 13540}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FitToMedia(c.Sheet, c.Width, c.Height), c.Expected)
            << c.Width << " x " << c.Height;
}

TEST(KelPrintLayout, FittedAndMovedImagesPassThePrintableAreaCheck) {
    // Printers whose pixels are no whole number of 0.01 mm: the floored
    // mapping must not put an edge one device pixel outside.
    const TKelSheet sheets[] = {
        SheetAt(1200, 595, 842, 10, 10), SheetAt(600, 595, 842, 10, 10),
        SheetAt(300, 612, 792, 18, 18),  SheetAt(1200, 612, 792, 12.5, 30),
        SheetAt(360, 595, 842, 7, 11),   SheetAt(720, 842, 595, 14.2, 3),
    };
    const TPoint sizes[] = {{22578, 15064}, {15064, 22578}, {100, 100}, {25400, 16933}, {1, 7}};
    for (const TKelSheet& sheet : sheets) {
        for (const TPoint& size : sizes) {
            const TKelPrintPlacement fitted = FitToMedia(sheet, size.X, size.Y);
            EXPECT_TRUE(InsidePrintableArea(sheet, DeviceRect(sheet, fitted)))
                << sheet.PhysicalWidth << " " << sheet.PageWidth << ": " << size.X << " x "
                << size.Y;
            const TPoint origin = PrintableOrigin(sheet);
            const TKelPrintPlacement moved{origin.X, origin.Y, 1000, 1000};
            EXPECT_TRUE(InsidePrintableArea(sheet, DeviceRect(sheet, moved)))
                << sheet.PhysicalWidth << " " << sheet.PageWidth;
        }
    }
}

TEST(KelPrintLayout, PrintableAreaCheckBeforePrinting) {
    const TKelSheet a4 = A4(); // printable 2028 x 2850 device pixels
    struct TCase {
        TKelPrintPlacement Placement;
        TRect Device;
        bool Inside, MustFit;
    };
    const TCase cases[] = {
        {{420, 500, 20280, 28500}, Rect(0, 0, 2028, 2850), true, false},  // exactly the area
        {{419, 500, 10000, 10000}, Rect(-1, 0, 999, 1000), false, false}, // 0.01 mm too far left
        {{2000, 3000, 20000, 28000}, Rect(158, 250, 2158, 3050), false, false}, // moved: fits
        {{0, 0, 25400, 16933}, Rect(-42, -50, 2498, 1643), false, true},        // too wide
        {{500, 600, 1000, 28600}, Rect(8, 10, 108, 2870), false, true},         // too high
    };
    for (const TCase& c : cases) {
        const TRect device = DeviceRect(a4, c.Placement);
        EXPECT_EQ(device, c.Device) << c.Placement.Left;
        EXPECT_EQ(InsidePrintableArea(a4, device), c.Inside) << c.Placement.Left;
        EXPECT_EQ(MustFitToMedia(a4, device), c.MustFit) << c.Placement.Left;
    }
}

TEST(KelPrintLayout, UnitsConvertBothWays) {
    struct TCase {
        TKelPrintUnit Unit;
        int32_t Units;
        const char* Shown;
        float Typed;
        int32_t TypedUnits;
    };
    const TCase cases[] = {
        {TKelPrintUnit::Millimeters, 25400, "254", 0.125f, 12}, // 12.5: halves to even
        {TKelPrintUnit::Millimeters, 16933, "169.33", 0.375f, 38},
        {TKelPrintUnit::Centimeters, 16933, "16.933", 10, 10000},
        {TKelPrintUnit::Centimeters, 1, "0.001", 0.25f, 250},
        {TKelPrintUnit::Inches, 25400, "10", 1.5f, 3810},
        {TKelPrintUnit::Inches, 1000, "0.394", -1, -2540},
        {TKelPrintUnit::Points, 2540, "72", 72, 2540},
        {TKelPrintUnit::Points, 1000, "28.346", 1, 35},
        {TKelPrintUnit::Millimeters, -3, "-0.03", 1e12f, MaxPrintLength}, // typed: bounded
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FormatLength(UnitsToDisplay(c.Units, c.Unit), '.'), c.Shown) << c.Units;
        EXPECT_EQ(DisplayToUnits(c.Typed, c.Unit), c.TypedUnits) << c.Typed;
    }
    EXPECT_EQ(FormatLength(UnitsToDisplay(16933, TKelPrintUnit::Centimeters), ','), "16,933");
    EXPECT_EQ(FormatLength(-0.0001f, '.'), "0");
}

TEST(KelPrintLayout, SizeFollowsTheOtherSideInProportion) {
    // The 3000 x 2000 image at 300 dpi typed 10 cm wide.
    EXPECT_EQ(ProportionalLength(10000, 16933, 25400), 6667);
    EXPECT_EQ(ProportionalLength(5, 1, 2), 3); // halves away from zero
    EXPECT_EQ(ProportionalLength(-5, 1, 2), -3);
    EXPECT_EQ(ProportionalLength(7, 3, 0), 7);
    EXPECT_EQ(ProportionalLength(MaxPrintLength, 25400, 1), MaxPrintLength);
    EXPECT_EQ(ScaledLength(25400, 50), 12700);
    EXPECT_EQ(ScaledLength(16933, 50), 8466); // 8466.5: halves to even
    EXPECT_EQ(ScaledLength(25400, 1e30), MaxPrintLength);
    EXPECT_EQ(ScaledLength(25400, -5), 0);
}

TEST(KelPrintLayout, ScaleIsShownAgainstTheLongerNaturalSide) {
    EXPECT_DOUBLE_EQ(PrintScale({0, 0, 25400, 16933}, 25400, 16933), 1.0);
    EXPECT_DOUBLE_EQ(PrintScale({0, 0, 12700, 0}, 25400, 16933), 0.5);
    EXPECT_DOUBLE_EQ(PrintScale({0, 0, 0, 400}, 100, 200), 2.0);
    struct TCase {
        double Percent;
        char Separator;
        const char* Text;
    };
    const TCase cases[] = {{100, '.', "100%"}, {50, '.', "50%"},         {0.5, '.', ".5%"},
                           {1.5, ',', "1,5%"}, {33.3333, '.', "33.33%"}, {0, '.', "%"}};
    for (const TCase& c : cases)
        EXPECT_EQ(FormatScale(c.Percent, c.Separator), c.Text) << c.Percent;
}

TEST(KelPrintLayout, NumbersAreReadWithTheUsersSeparator) {
    struct TCase {
        const char* Text;
        char Separator;
        bool Valid;
        double Value;
    };
    // Under a decimal comma the point is read too, never as a thousands
    // separator; under a point a comma is no separator.
    const TCase cases[] = {
        {"10", '.', true, 10},    {"12.5", '.', true, 12.5},   {"12,5", ',', true, 12.5},
        {"-3", '.', true, -3},    {" 7 ", '.', true, 7},       {"5.", '.', true, 5},
        {"", '.', false, 0},      {"-", '.', false, 0},        {"1.2.3", '.', false, 0},
        {"50%", '.', false, 0},   {"1e5", '.', false, 0},      {"12.5", ',', true, 12.5},
        {"-.5", ',', true, -0.5}, {"1.234", ',', true, 1.234}, {"1.2,5", ',', false, 0},
        {"1,2.5", ',', false, 0}, {"12,5", '.', false, 0},
    };
    for (const TCase& c : cases) {
        double value = 0;
        EXPECT_EQ(ParseNumber(c.Text, c.Separator, value), c.Valid) << c.Text;
        if (c.Valid) {
            EXPECT_DOUBLE_EQ(value, c.Value) << c.Text;
        }
    }
}

TEST(KelPrintLayout, LeavingABoxTidiesItsText) {
    struct TCase {
        const char* Text;
        TKelPrintEdit Edit;
        char Separator;
        const char* Tidy; // nullptr: no number
    };
    const TCase cases[] = {
        {"50%", TKelPrintEdit::Scale, '.', "50%"},
        {"50", TKelPrintEdit::Scale, '.', "50%"},
        {"%5%", TKelPrintEdit::Scale, '.', "5%"},
        {"12,50", TKelPrintEdit::Size, ',', "12,5"},
        {"7,", TKelPrintEdit::Size, ',', "7"},
        {"12.5", TKelPrintEdit::Size, ',', "12,5"},
        {"7.", TKelPrintEdit::Size, ',', "7"},
        {"-0", TKelPrintEdit::Position, '.', "0"},
        {"0.1234567890123456", TKelPrintEdit::Size, '.', "0.123456789012346"},
        // Never read as another number, 0 included.
        {"", TKelPrintEdit::Scale, '.', nullptr},
        {"%", TKelPrintEdit::Scale, '.', nullptr},
        {"abc", TKelPrintEdit::Position, '.', nullptr},
        {"1,2,3", TKelPrintEdit::Size, ',', nullptr},
        {"12,5", TKelPrintEdit::Size, '.', nullptr},
    };
    for (const TCase& c : cases) {
        const std::optional<std::string> tidy = TidyEditText(c.Text, c.Edit, c.Separator);
        ASSERT_EQ(tidy.has_value(), c.Tidy != nullptr) << c.Text;
        if (tidy) {
            EXPECT_EQ(*tidy, c.Tidy) << c.Text;
        }
    }
}

TEST(KelPrintLayout, EditKeysAreFiltered) {
    using E = TKelPrintEdit;
    struct TCase {
        E Edit;
        char32_t Key;
        const char* Text;
        int Caret, SelectionEnd;
        char Separator;
        char Result;
    };
    const TCase cases[] = {
        {E::Size, U'\b', "", 0, 0, '.', '\b'},
        // Keys that type no character do their usual work.
        {E::Size, U'\t', "12", 2, 2, '.', '\t'},
        {E::Scale, U'\r', "50%", 3, 3, '.', '\r'},
        {E::Position, U'\x1b', "", 0, 0, '.', '\x1b'},
        {E::Size, U'\x7f', "12", 0, 0, '.', '\x7f'},
        {E::Size, U'7', "12", 2, 2, '.', '7'},
        {E::Scale, U'7', "50%", 3, 3, '.', 0},    // after the "%"
        {E::Scale, U'7', "50%", 1, 1, '.', '7'},  // before it
        {E::Scale, U'5', "100%", 0, 4, '.', '5'}, // over the whole text
        {E::Size, U'.', "12", 2, 2, ',', ','},    // the user's separator
        {E::Size, U',', "12", 2, 2, '.', '.'},
        {E::Size, U'.', "12", 0, 0, '.', 0}, // never first
        {E::Position, U'-', "5", 0, 0, '.', '-'},
        {E::Position, U'-', "5", 1, 1, '.', 0},
        {E::Size, U'-', "", 0, 0, '.', 0},
        {E::Scale, U'-', "", 0, 0, '.', 0},
        {E::Scale, U'%', "50", 2, 2, '.', '%'},
        {E::Scale, U'%', "50", 0, 2, '.', '%'}, // the selection ends at the end
        {E::Scale, U'%', "50", 1, 1, '.', 0},
        {E::Scale, U'%', "", 0, 0, '.', 0},
        {E::Scale, U'%', "50%", 3, 3, '.', 0},
        {E::Size, U'%', "50", 2, 2, '.', 0},
        {E::Size, U'a', "", 0, 0, '.', 0},
        {E::Size, U' ', "1", 1, 1, '.', 0},
        {E::Size, U'\u0661', "", 0, 0, '.', 0}, // only ASCII digits
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FilterEditKey(c.Edit, c.Key, c.Text, c.Caret, c.SelectionEnd, c.Separator),
                  c.Result)
            << static_cast<uint32_t>(c.Key) << " in \"" << c.Text << "\" at " << c.Caret;
}

} // namespace
