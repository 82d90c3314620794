/*
 * Checks the test printer and the program's one printer slot. It covers the Letter sheet's size,
 * offset and printable area in device pixels at 254 dpi, and the map mode between logical units of
 * 0.01 mm and device pixels, whose origin is the sheet's corner. It also covers how a change of
 * orientation, paper or margins shows at the next request, and the printer list.
 */
#include "tests/print/KelTestPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(KelPrinter, MeasuresTheSheetAndItsPrintableArea) {
    TKelTestPrinter printer(QString{});
    // Letter at 254 dpi: 2159 x 2794 pixels; margins 254, 127, 127, 254.
    EXPECT_EQ(printer.PhysicalWidth(), 2159);
    EXPECT_EQ(printer.PhysicalHeight(), 2794);
    EXPECT_EQ(printer.PhysicalOffset(), QPoint(254, 127));
    EXPECT_EQ(printer.PageWidth(), 1778);
    EXPECT_EQ(printer.PageHeight(), 2413);
    EXPECT_EQ(printer.PageWidth(), printer.width()) << "what a painter on it gets";
    EXPECT_EQ(TKelPrinter().colorMode(), QPrinter::Color);

    const TKelHiMetric& mapMode = printer.GetMapMode();
    EXPECT_EQ(mapMode.LogicalToDevice(TPoint{0, 0}), (TPoint{-254, -127})) << "the sheet's corner";
    EXPECT_EQ(mapMode.DeviceToLogical(TPoint{0, 0}), (TPoint{2540, 1270}));
    // A device pixel is 10 logical units, less the offset: 10000 → 1000 − 254 = 746, and 20000 →
    // 2000 − 127 = 1873.
    EXPECT_EQ(mapMode.LogicalToDevice(TPoint{10000, 20000}), (TPoint{746, 1873}));
    const TKelSheet sheet = printer.GetSheet();
    EXPECT_EQ(SheetExtent(sheet), (TPoint{21590, 27940}));
    EXPECT_EQ(sheet.PageWidth, 1778);
}

TEST(KelPrinter, FollowsAnotherPaperAtTheNextRequest) {
    TKelTestPrinter printer(QString{});
    const TKelHiMetric& mapMode = printer.GetMapMode();
    // The printable area's far corner, plus the offset, times 10: (1778 + 254) × 10 = 20320 and
    // (2413 + 127) × 10 = 25400.
    EXPECT_EQ(mapMode.DeviceToLogical(TPoint{1778, 2413}), (TPoint{20320, 25400}));

    // Landscape swaps the sheet's sides, and the next GetSheet reads them anew.
    printer.setPageOrientation(QPageLayout::Landscape);
    EXPECT_EQ(printer.PhysicalWidth(), 2794);
    EXPECT_EQ(printer.PhysicalHeight(), 2159);
    EXPECT_EQ(SheetExtent(printer.GetSheet()), (TPoint{27940, 21590}));

    // A4 is 595 x 842 points in Qt: 2099 x 2970 pixels, 209.9 x 297 mm.
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const TKelSheet a4 = printer.GetSheet();
    EXPECT_EQ(a4.PhysicalWidth, 2099);
    EXPECT_EQ(a4.PhysicalHeight, 2970);
    EXPECT_EQ(PrintableOrigin(a4), (TPoint{0, 0}));
    EXPECT_EQ(SheetExtent(a4), (TPoint{20990, 29700}));
    // The reference to mapMode was taken before the change and now maps for A4 without margins.
    EXPECT_EQ(mapMode.LogicalToDevice(TPoint{0, 0}), (TPoint{0, 0}))
        << "the same map mode, set anew";
}

TEST(KelPrinter, HasPrintersFollowsTheSystemList) {
    TKelTestPrinter printer(QString{}, {});
    EXPECT_FALSE(printer.HasPrinters());
    printer.Printers = {QStringLiteral("PDF")};
    EXPECT_TRUE(printer.HasPrinters());
}

TEST(KelPrinter, TheProgramHasOnePrinterAtATime) {
    auto* first = new TKelTestPrinter(QString{});
    // No printer is set before this, so the one returned as previous is null.
    EXPECT_EQ(SetKelPrinter(std::unique_ptr<TKelPrinter>(first)), nullptr);
    EXPECT_EQ(KelPrinter(), first);
    // Setting null hands the previous printer back, and this unique_ptr frees it when the test
    // ends.
    std::unique_ptr<TKelPrinter> previous = SetKelPrinter(nullptr);
    EXPECT_EQ(previous.get(), first);
    EXPECT_EQ(KelPrinter(), nullptr);
}

} // namespace
