// Run with QT_SCALE_FACTOR=2 (ctest does): two physical pixels per window
// pixel. At one they skip.
#include "view/KelGraphicsView.h"

#include "tests/view/GraphicsViewFixture.h"

namespace {

class KelGraphicsViewHighDensity : public GraphicsViewFixture {
protected:
    void SetUp() override {
        // The fixture has already built the view, and these tests run at zoom 1:1 in physical
        // pixels.
        if (View->DeviceScale() != 2)
            GTEST_SKIP() << "needs two physical pixels per window pixel (QT_SCALE_FACTOR=2)";
        View->SetZoom(1, 1);
    }
};

TEST_F(KelGraphicsViewHighDensity, ActualSizeShowsOneImagePixelPerPhysicalPixel) {
    EXPECT_EQ(View->GetScrollFrame().Width, 400);
    // The 400 x 200 device frame centres the 4 x 3 image at (400 - 4) / 2 = 198 and (200 - 3) / 2
    // = 98.
    EXPECT_EQ(Origin(), (TPoint{198, 98}));
    const QImage window = View->grab().toImage();
    ASSERT_EQ(window.size(), QSize(400, 200));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(window.pixel(198 + x, 98 + y), qRgb(10 * x, 10 * y, 50)) << x << "," << y;
    }
    EXPECT_EQ(window.pixel(197, 98), qRgb(64, 64, 64));
    EXPECT_EQ(window.pixel(202, 100), qRgb(64, 64, 64));
}

TEST_F(KelGraphicsViewHighDensity, PointerPositionsAreInPhysicalPixels) {
    AddControl("control");
    Log.clear();
    MoveTo(QPoint(100, 50));
    // Window point (100, 50) arrives as device (200, 100), which is image (200 - 198, 100 - 98) =
    // (2, 2), coloured 20, 20, 50.
    EXPECT_EQ(Log, (std::vector<std::string>{"control enter", "control move 200,100"}));
    EXPECT_EQ(Host.Pointer, (TPoint{2, 2}));
    EXPECT_EQ(Host.Colour, (std::vector<int>{20, 20, 50}));
}

TEST_F(KelGraphicsViewHighDensity, RepaintsCoverWholeWindowPixels) {
    WatchPaints();
    View->InvalidateImageRect(Rect(1, 1, 2, 2));
    QApplication::processEvents();
    // Image (1, 1)..(2, 2) is device (199, 99)..(200, 100); one more device pixel gives (198,
    // 98)..(201, 101), and rounding out to window pixels gives (99, 49)..(101, 51).
    EXPECT_EQ(Paints.Painted, QRegion(99, 49, 2, 2));
}

} // namespace
