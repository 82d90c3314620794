/*
 * Drives TKelCanvasPainter against an 8 x 8 QImage in the view surface's BGR format. Fill builds a
 * small TKelPixelBuffer, Draw wraps one DrawPixels call in its own QPainter, and each test reads
 * surface pixels back, where Empty marks what was never drawn. The cases cover enlarging with hard
 * pixel edges, image bounds away from the origin with a clip and a destination partly off the
 * surface, reducing with blending, refused input, and PrintPixels stretching the whole image over
 * a rectangle.
 */
#include "view/KelCanvasPainter.h"

#include "imaging/KelPixelBuffer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A B,G,R image of the given colours, row by row, starting at (left, top).
void Fill(TKelPixelBuffer& pixels, const TRect& bounds, std::initializer_list<QRgb> colours) {
    // The list must hold one colour per pixel of bounds, since the iterator is advanced once per
    // pixel with no end check; bytes go in B, G, R order.
    ASSERT_TRUE(pixels.SetFormat(PF_BGR24, bounds));
    auto colour = colours.begin();
    for (int32_t y = bounds.Top; y < bounds.Bottom; ++y) {
        for (int32_t x = bounds.Left; x < bounds.Right; ++x, ++colour) {
            uint8_t* pixel = pixels.PixelAddress(x, y);
            pixel[0] = static_cast<uint8_t>(qBlue(*colour));
            pixel[1] = static_cast<uint8_t>(qGreen(*colour));
            pixel[2] = static_cast<uint8_t>(qRed(*colour));
        }
    }
}

constexpr QRgb A = qRgb(255, 0, 0);
constexpr QRgb B = qRgb(0, 255, 0);
constexpr QRgb C = qRgb(0, 0, 255);
constexpr QRgb D = qRgb(255, 255, 255);
constexpr QRgb Empty = qRgb(9, 9, 9);

class KelCanvasPainterTest : public ::testing::Test {
protected:
    KelCanvasPainterTest() { Surface.fill(Empty); }

    // The painter lives only for this call, so its drawing is finished when the surface is read
    // afterwards; the first test shows that a null source draws the whole image.
    bool Draw(const TRect& dest, const TRect* source, const TRect* clip) {
        QPainter painter(&Surface);
        TKelCanvasPainter canvas(painter);
        return canvas.DrawPixels(Pixels, dest, source, clip);
    }

    TKelPixelBuffer Pixels;
    // The view surface's own format.
    QImage Surface{8, 8, QImage::Format_BGR888};
};

TEST_F(KelCanvasPainterTest, EnlargedPixelsStayCrispSquares) {
    Fill(Pixels, Rect(0, 0, 2, 2), {A, B, C, D});
    ASSERT_TRUE(Draw(Rect(0, 0, 6, 6), nullptr, nullptr));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // For a 2 x 2 image over 6 x 6, each image pixel becomes a 3 x 3 block, so x 0..2 is A
            // and x 3..5 is B with no blended seam.
            const QRgb expected = y < 3 ? (x < 3 ? A : B) : (x < 3 ? C : D);
            ASSERT_EQ(Surface.pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(Surface.pixel(6, 0), Empty);
}

TEST_F(KelCanvasPainterTest, ScrolledAndClippedDrawKeepsThePixelGrid) {
    // Image pixels at (10, 20)..(12, 22); the source is the lower-right
    // pixel; the destination starts left of and above the surface.
    Fill(Pixels, Rect(10, 20, 12, 22), {A, B, C, D});
    const TRect whole = Rect(10, 20, 12, 22);
    const TRect clip = Rect(0, 0, 5, 5);
    // The 6 x 6 destination from (-3, -3) gives each image pixel 3 x 3 device pixels, so surface
    // (0..2, 0..2) is the block for image pixel (11, 21), which is D, and the destination ends
    // before (3, 3).
    ASSERT_TRUE(Draw(Rect(-3, -3, 3, 3), &whole, &clip));
    EXPECT_EQ(Surface.pixel(0, 0), D);
    EXPECT_EQ(Surface.pixel(2, 2), D);
    EXPECT_EQ(Surface.pixel(3, 3), Empty);
    EXPECT_EQ(Surface.pixel(0, 3), Empty);

    const TRect lowerLeft = Rect(10, 21, 11, 22);
    // Source pixel (10, 21), the lower-left one, is C.
    ASSERT_TRUE(Draw(Rect(4, 4, 8, 8), &lowerLeft, nullptr));
    EXPECT_EQ(Surface.pixel(4, 4), C);
    EXPECT_EQ(Surface.pixel(7, 7), C);
}

TEST_F(KelCanvasPainterTest, ReducedPixelsAreFiltered) {
    Fill(Pixels, Rect(0, 0, 2, 1), {qRgb(0, 0, 0), qRgb(200, 200, 200)});
    ASSERT_TRUE(Draw(Rect(0, 0, 1, 1), nullptr, nullptr));
    const int grey = qRed(Surface.pixel(0, 0));
    // Black and 200 grey blended give about 100, while nearest-pixel sampling would give 0 or 200.
    EXPECT_GT(grey, 50);
    EXPECT_LT(grey, 150);
}

TEST_F(KelCanvasPainterTest, RefusesWhatItCannotDraw) {
    Fill(Pixels, Rect(0, 0, 2, 2), {A, B, C, D});
    const TRect outside = Rect(1, 1, 3, 3);
    // A source reaching past the image's (0, 0)..(2, 2) fails, and so does an empty source.
    EXPECT_FALSE(Draw(Rect(0, 0, 4, 4), &outside, nullptr));
    const TRect none;
    EXPECT_FALSE(Draw(Rect(0, 0, 4, 4), &none, nullptr));
    // Nothing to show is no failure.
    const TRect farAway = Rect(100, 100, 110, 110);
    // A clip that misses the destination and a zero-width destination both succeed without
    // touching the surface.
    EXPECT_TRUE(Draw(Rect(0, 0, 4, 4), nullptr, &farAway));
    EXPECT_TRUE(Draw(Rect(4, 4, 4, 8), nullptr, nullptr));
    EXPECT_EQ(Surface.pixel(0, 0), Empty);
    TKelPixelBuffer empty;
    QPainter painter(&Surface);
    TKelCanvasPainter canvas(painter);
    EXPECT_FALSE(canvas.DrawPixels(empty, Rect(0, 0, 4, 4), nullptr, nullptr));
    EXPECT_FALSE(canvas.PrintPixels(empty, Rect(0, 0, 4, 4)));
}

TEST_F(KelCanvasPainterTest, PrintFillsTheRectWithTheWholeImage) {
    Fill(Pixels, Rect(0, 0, 1, 1), {B});
    {
        QPainter painter(&Surface);
        TKelCanvasPainter canvas(painter);
        ASSERT_TRUE(canvas.PrintPixels(Pixels, Rect(2, 2, 6, 6)));
    }
    EXPECT_EQ(Surface.pixel(2, 2), B);
    EXPECT_EQ(Surface.pixel(5, 5), B);
    EXPECT_EQ(Surface.pixel(6, 6), Empty);
}

} // namespace
