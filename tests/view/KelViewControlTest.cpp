/*
 * Tests how TKelViewControl paints its object list through render. Opaque parts are painted
 * top-down with each pixel painted once, then overlays bottom-up, clipped so that no overlay
 * covers an opaque part above its owner, with 64 grey wherever no object paints. Objects outside
 * the update, hidden, off canvas or with no part are skipped. Paint starts from a window filled
 * with Untouched, so pixels outside the update region can be told apart.
 */
#include "view/KelViewControl.h"

#include "tests/view/ViewTestObject.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr QRgb Background = qRgb(64, 64, 64);
// What the window held before a partial paint.
constexpr QRgb Untouched = qRgb(1, 2, 3);

class KelViewControlTest : public ::testing::Test {
protected:
    KelViewControlTest() { Control.resize(40, 30); }

    TTestObject& Add(const std::string& name, uint8_t flags, const TRect& bounds,
                     QRgb opaqueColour = qRgb(0, 0, 255), QRgb overlayColour = qRgb(255, 0, 0)) {
        return Control.Objects.Add(
            std::make_unique<TTestObject>(Log, name, flags, bounds, opaqueColour, overlayColour));
    }
    // Paints region (the whole control when empty) over a window holding
    // Untouched.
    QImage Paint(const QRegion& region = QRegion()) {
        // The window is the control's size, so its pixel coordinates are the control's.
        QImage window(Control.size(), QImage::Format_RGB32);
        window.fill(Untouched);
        const QRegion update = region.isEmpty() ? QRegion(Control.rect()) : region;
        // render() puts the region's corner at the offset given.
        Control.render(&window, update.boundingRect().topLeft(), update);
        return window;
    }

    static constexpr uint8_t Opaque = vfVisible | vfHasOpaquePart;
    static constexpr uint8_t Overlay = vfVisible | vfHasOverlayPart;

    std::vector<std::string> Log;
    TKelViewControl Control;
};

TEST_F(KelViewControlTest, EmptyListPaintsTheBackground) {
    const QImage window = Paint();
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x)
            ASSERT_EQ(window.pixel(x, y), Background) << x << "," << y;
    }
}

TEST_F(KelViewControlTest, OpaquePartsTopDownEachPixelOnce) {
    TTestObject& lower = Add("lower", Opaque, Rect(0, 0, 20, 20), qRgb(0, 0, 255));
    Add("upper", Opaque, Rect(10, 10, 30, 25), qRgb(0, 255, 0));
    const QImage window = Paint();
    EXPECT_EQ(Log, (std::vector<std::string>{"upper opaque", "upper done", "lower opaque",
                                             "lower done"}));
    // Upper is painted first and lower's clip excludes upper's rectangle, so no pixel is painted
    // twice.
    EXPECT_FALSE(lower.ClipAtOpaque.intersects(QRect(10, 10, 20, 15)));
    EXPECT_EQ(window.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(window.pixel(15, 15), qRgb(0, 255, 0));
    EXPECT_EQ(window.pixel(35, 5), Background);
    EXPECT_EQ(window.pixel(5, 25), Background);
}

TEST_F(KelViewControlTest, OverlayAboveTheDocumentShowsTheDocumentUnderIt) {
    Add("document", Opaque, Rect(0, 0, 20, 20), qRgb(0, 0, 255));
    Add("tool", Overlay, Rect(10, 10, 30, 25), 0, qRgb(255, 0, 0));
    const QImage window = Paint();
    EXPECT_EQ(Log, (std::vector<std::string>{"document opaque", "document done", "tool overlay",
                                             "tool done"}));
    // The test object's overlay marks only its top row, y 10 here. Below it the document's blue
    // shows through, and (25, 15) lies under no opaque part.
    EXPECT_EQ(window.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(window.pixel(29, 10), qRgb(255, 0, 0));
    EXPECT_EQ(window.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(window.pixel(25, 15), Background);
}

TEST_F(KelViewControlTest, OverlayNeverCoversAnOpaquePartAbove) {
    // The lower object's overlay row crosses the upper object.
    Add("lower", Opaque | vfHasOverlayPart, Rect(0, 5, 40, 20), qRgb(0, 0, 255), qRgb(255, 0, 0));
    Add("upper", Opaque, Rect(10, 0, 20, 10), qRgb(0, 255, 0));
    const QImage window = Paint();
    EXPECT_EQ(Log, (std::vector<std::string>{"upper opaque", "upper done", "lower opaque",
                                             "lower overlay", "lower done"}));
    // Its own opaque part is under the overlay, the upper object is not.
    EXPECT_EQ(window.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(window.pixel(15, 5), qRgb(0, 255, 0));
    EXPECT_EQ(window.pixel(15, 10), qRgb(0, 0, 255));
}

TEST_F(KelViewControlTest, OverlaysComeBottomFirst) {
    Add("bottom", Overlay, Rect(0, 0, 40, 30), 0, qRgb(255, 0, 0));
    Add("top", Overlay, Rect(0, 0, 40, 30), 0, qRgb(255, 255, 0));
    const QImage window = Paint();
    EXPECT_EQ(Log, (std::vector<std::string>{"bottom overlay", "bottom done", "top overlay",
                                             "top done"}));
    // Top's overlay is painted last, so its yellow wins on row 0, and row 1 has no overlay.
    EXPECT_EQ(window.pixel(3, 0), qRgb(255, 255, 0));
    EXPECT_EQ(window.pixel(3, 1), Background);
}

TEST_F(KelViewControlTest, SkippedObjectsAreNeitherPaintedNorDone) {
    Add("neither part", vfVisible, Rect(0, 0, 40, 30));
    Add("hidden", vfHasOpaquePart, Rect(0, 0, 40, 30));
    TTestObject& offCanvas = Add("off canvas", Opaque, Rect(0, 0, 40, 30));
    offCanvas.ShownOnCanvas = false;
    Add("outside the update", Opaque, Rect(20, 20, 40, 30));
    Add("inside the update", Opaque, Rect(0, 0, 10, 10), qRgb(0, 255, 0));
    const QImage window = Paint(QRegion(0, 0, 15, 15));
    // Only the object that is visible, has a part, is shown on the canvas and meets the update
    // region is painted.
    EXPECT_EQ(Log,
              (std::vector<std::string>{"inside the update opaque", "inside the update done"}));
    EXPECT_EQ(window.pixel(5, 5), qRgb(0, 255, 0));
    // (12, 12) is inside the update but under no painted object, and (25, 25) lies outside the
    // update.
    EXPECT_EQ(window.pixel(12, 12), Background);
    EXPECT_EQ(window.pixel(25, 25), Untouched);
}

TEST_F(KelViewControlTest, SurfaceCoversTheUpdateBoxOnly) {
    TTestObject& object = Add("object", Opaque, Rect(0, 0, 40, 30));
    QRegion update(5, 6, 10, 4);
    update += QRect(30, 20, 2, 2);
    const QImage window = Paint(update);
    // The surface spans the update's bounding box, (5, 6) to (32, 22), while the clip is the exact
    // two-rectangle region.
    EXPECT_EQ(object.SurfaceBounds, Rect(5, 6, 32, 22));
    EXPECT_EQ(object.ClipAtOpaque, update);
    // Inside the box but outside the region the window keeps what it had.
    EXPECT_EQ(window.pixel(20, 15), Untouched);
    // (31, 21) is in the second rectangle, so it is painted.
    EXPECT_EQ(window.pixel(31, 21), qRgb(0, 0, 255));
}

// Writes straight into the surface's pixels.
class TPixelWriter : public TKelViewObject {
public:
    // Its flags give it an overlay part, so the control calls PaintOverlay, which sets one pixel
    // to red 30, green 20 and blue 10.
    TPixelWriter() { Flags = vfVisible | vfHasOverlayPart; }
    void PaintOverlay(TKelViewCanvas& canvas) override {
        uint8_t* pixel = canvas.Pixels.PixelAddress(12, 7);
        pixel[0] = 10; // blue
        pixel[1] = 20; // green
        pixel[2] = 30; // red
    }
};

TEST_F(KelViewControlTest, PixelsAddressTheWindowsDevicePixels) {
    TPixelWriter& writer = Control.Objects.Add(std::make_unique<TPixelWriter>());
    writer.SetBounds(Rect(0, 0, 40, 30));
    const QImage window = Paint(QRegion(10, 5, 8, 8));
    // The update box starts at (10, 5), yet address (12, 7) lands at window (12, 7): the buffer is
    // addressed in window device pixels, not from the box's corner.
    EXPECT_EQ(window.pixel(12, 7), qRgb(30, 20, 10));
    EXPECT_EQ(window.pixel(13, 7), Background);
}

} // namespace
