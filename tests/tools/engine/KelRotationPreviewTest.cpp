/*
 * Checks the rotation preview renderer, which draws a shared source buffer turned and zoomed into
 * a target rectangle of a TKelPreviewPicture. The tests cover exact quarter and half turns pixel
 * by pixel, the size of the turned box and its uncovered corners, and a part copied by
 * PreviewSourceRect and CopyPreviewPart matching the whole source under one or three threads. They
 * also cover the halving rule of MakePreviewReduction, the automatic crop outline, and
 * TKelPreviewWorker, where a newer request replaces the one waiting. Job builds every job, and At
 * and SamePixels compare pixels by their first three bytes.
 */
#include "tools/engine/KelRotationPreview.h"
#include "tools/engine/KelRotationGeometry.h"

#include "TestImage.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

// Wrapped in a shared pointer to const so it can go straight into a job's Source.Pixels; the fixed
// default seed gives every run the same picture.
std::shared_ptr<const TKelPixelBuffer> Noise(int width, int height, unsigned seed = 3) {
    auto image = std::make_shared<TKelPixelBuffer>();
    MakeNoiseImage(*image, width, height, seed);
    return image;
}

// A job that shows source whole at zoom, its turned centre in the middle
// of a target of width x height.
TKelPreviewJob Job(const std::shared_ptr<const TKelPixelBuffer>& source, long double angle,
                   double zoom, int width, int height) {
    // The renderer is called with one, two or three threads across the tests, but the job itself
    // carries no thread count.
    TKelPreviewJob job;
    job.Angle = angle;
    job.Source.Pixels = source;
    // Original sizes come from the source here, so a job whose Source later holds only a copied
    // part still describes the full image.
    job.OriginalWidth = source->Width;
    job.OriginalHeight = source->Height;
    job.Zoom = zoom;
    // The middle between pixel edges, e.g. 3.5 for a width of 7 and 2.0 for a height of 4.
    job.CentreX = width / 2.0;
    job.CentreY = height / 2.0;
    job.Target = Rect(0, 0, width, height);
    return job;
}

// Returns the three bytes as an array so EXPECT_EQ can compare and print a whole pixel; PF_BGR24
// stores them blue, green, red.
std::array<uint8_t, 3> At(const TKelPixels& pixels, int x, int y) {
    const uint8_t* p = pixels.PixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

// Equal only when bounds match; rows are then compared one at a time through PixelAddress, so a
// different stride or row padding in either buffer does not matter.
bool SamePixels(const TKelPixels& a, const TKelPixels& b) {
    if (a.Bounds() != b.Bounds())
        return false;
    for (int y = a.Top; y < a.Top + a.Height; ++y)
        if (std::memcmp(a.PixelAddress(a.Left, y), b.PixelAddress(a.Left, y),
                        static_cast<size_t>(a.Width) * 3) != 0)
            return false;
    return true;
}

// At zoom 1 an exact turn must move pixels unchanged, with no filtering. Map gives the source
// pixel for each output pixel: anticlockwise, output (0, 0) shows source (6, 0), the top-right
// corner; clockwise it shows (0, 3), the bottom-left.
TEST(RotationPreview, ExactTurnsAtActualSizeShowTheSourcePixelsTurned) {
    const auto source = Noise(7, 4);
    struct TCase {
        const char* Name;
        long double Angle;
        // Output pixel (x, y) of the width x height output shows source
        // pixel Map(x, y).
        int Width;
        int Height;
        std::array<int, 2> (*Map)(int x, int y);
    };
    const TCase cases[] = {
        {"none", 0, 7, 4,
         [](int x, int y) {
             return std::array{x, y};
         }},
        {"half", Pi, 7, 4,
         [](int x, int y) {
             return std::array{6 - x, 3 - y};
         }},
        {"anticlockwise", Pi / 2, 4, 7,
         [](int x, int y) {
             return std::array{6 - y, x};
         }},
        {"clockwise", -Pi / 2, 4, 7,
         [](int x, int y) {
             return std::array{y, 3 - x};
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKelPreviewPicture picture;
        // Each case sizes the target to the turned source, 4 x 7 for the quarter turns.
        ASSERT_TRUE(RenderPreview(Job(source, c.Angle, 1, c.Width, c.Height), picture, 1));
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x) {
                const auto [sx, sy] = c.Map(x, y);
                EXPECT_EQ(At(picture.Pixels, x, y), At(*source, sx, sy)) << x << "," << y;
            }
        // The covered rectangle fills the whole target because the target is exactly the turned
        // source's size.
        EXPECT_EQ(picture.Picture, Rect(0, 0, c.Width, c.Height));
    }
}

// At zoom 2 the roughly 89 x 75 box is centred on (80, 60) in a 160 x 120 target, spanning rows
// about 22 to 97, so (2, 2) and (80, 116) fall outside it and must show the view's background.
TEST(RotationPreview, GreyCornersInTheTurnedBoxAndTheViewsBackgroundBeyond) {
    const auto source = Noise(40, 20);
    const long double angle = DegreesToRadians(30);
    TKelPreviewJob job = Job(source, angle, 2, 160, 120);
    TKelPreviewPicture picture;
    ASSERT_TRUE(RenderPreview(job, picture, 2));
    // The turned box: 40 cos 30 + 20 sin 30 = 44.6 by 40 sin 30 + 20 cos 30
    // = 37.3 original pixels, twice that on the screen.
    EXPECT_NEAR(picture.Picture.Width(), 89, 1);
    EXPECT_NEAR(picture.Picture.Height(), 75, 1);
    const std::array<uint8_t, 3> background{64, 64, 64};
    const std::array<uint8_t, 3> grey{127, 127, 127};
    EXPECT_EQ(At(picture.Pixels, 2, 2), background);
    EXPECT_EQ(At(picture.Pixels, 80, 116), background);
    // Just inside the box's corners: uncovered.
    EXPECT_EQ(At(picture.Pixels, picture.Picture.Left + 1, picture.Picture.Top + 1), grey);
    EXPECT_EQ(At(picture.Pixels, picture.Picture.Right - 2, picture.Picture.Bottom - 2), grey);
    // The middle shows the source's middle.
    EXPECT_EQ(At(picture.Pixels, 80, 60), At(*source, 20, 10));
    // Job leaves AutoCrop unset.
    EXPECT_TRUE(picture.Crop.IsEmpty()) << "no automatic crop asked for";
}

TEST(RotationPreview, ThreadsAndThePartTheViewShowsGiveTheSamePixelsAsTheWholeOriginal) {
    const auto source = Noise(300, 200);
    // Zoomed in on a corner, turned a little.
    TKelPreviewJob job = Job(source, DegreesToRadians(-7), 3.5, 240, 180);
    // At zoom 3.5 the whole picture is 1050 x 700 screen pixels; with its centre at (500, 400) the
    // 240 x 180 target sees only a region near the source's top-left.
    job.CentreX = 500;
    job.CentreY = 400;
    TKelPreviewPicture whole;
    ASSERT_TRUE(RenderPreview(job, whole, 1));

    TKelPreviewJob partJob = job;
    // The test requires the needed part to be under a quarter of the 300 x 200 source's area.
    const TRect part = PreviewSourceRect(job);
    EXPECT_LT(static_cast<long long>(part.Width()) * part.Height(), 300LL * 200 / 4)
        << "only a small part is copied";
    // partJob keeps the original sizes, zoom and centre of job, so the renderer must reach
    // identical output from the copied part alone.
    partJob.Source.Pixels = CopyPreviewPart(*source, part);
    ASSERT_NE(partJob.Source.Pixels, nullptr);
    // Both thread counts are held byte for byte against a one-thread render of the whole source,
    // so neither splitting the work nor using the part may change a pixel.
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        TKelPreviewPicture fromPart;
        ASSERT_TRUE(RenderPreview(partJob, fromPart, threads));
        EXPECT_TRUE(SamePixels(fromPart.Pixels, whole.Pixels));
    }
}

// Halving repeats while the halved longer side stays at least MinSide, and null means no halving
// fits. For example, 400 x 100 with MinSide 100 halves twice to 100 x 25, while with 150 it stops
// at 200 x 50. 410 x 90 goes to 205 x 45 and then 102 x 22, rounding down. 150 x 100 cannot halve
// even once.
TEST(RotationPreview, AReducedCopyHalvesWhileItsLongerSideStaysLongEnough) {
    struct TCase {
        int Width;
        int Height;
        int MinSide;
        int ReducedWidth; // 0: no reduction
        int ReducedHeight;
    };
    const TCase cases[] = {
        {400, 100, 100, 100, 25}, {400, 100, 150, 200, 50}, {410, 90, 100, 102, 22},
        {150, 300, 100, 75, 150}, {150, 100, 100, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Width);
        const auto source = Noise(c.Width, c.Height);
        double scaleX = 0;
        double scaleY = 0;
        const auto reduced = MakePreviewReduction(*source, c.MinSide, scaleX, scaleY);
        if (c.ReducedWidth == 0) {
            EXPECT_EQ(reduced, nullptr);
            continue;
        }
        ASSERT_NE(reduced, nullptr);
        EXPECT_EQ(reduced->Bounds(), Rect(0, 0, c.ReducedWidth, c.ReducedHeight));
        // Each axis has its own scale, so rounding shows: 102 / 410 across but 22 / 90 down.
        EXPECT_DOUBLE_EQ(scaleX, static_cast<double>(c.ReducedWidth) / c.Width);
        EXPECT_DOUBLE_EQ(scaleY, static_cast<double>(c.ReducedHeight) / c.Height);
    }
    // A flat picture stays flat.
    auto flat = std::make_shared<TKelPixelBuffer>();
    // A flat colour must come through the averaging unchanged; 64 x 32 with MinSide 16 reduces to
    // 16 x 8, and (3, 3) lies inside it.
    ASSERT_TRUE(flat->SetFormat(PF_BGR24, Rect(0, 0, 64, 32)));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = flat->PixelAddress(x, y);
            p[0] = 10;
            p[1] = 20;
            p[2] = 30;
        }
    double scaleX = 0;
    double scaleY = 0;
    const auto reduced = MakePreviewReduction(*flat, 16, scaleX, scaleY);
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(At(*reduced, 3, 3), (std::array<uint8_t, 3>{10, 20, 30}));
}

TEST(RotationPreview, TheCropOutlineIsTheEnginesCropAtTheViewsScale) {
    const auto source = Noise(300, 200);
    TKelPreviewJob job = Job(source, DegreesToRadians(10), 1, 400, 300);
    // With AutoCrop the picture reports a crop, which must be centred on the target's middle (200,
    // 150) and have no grey, uncovered pixel at any of its four corners.
    job.AutoCrop = true;
    TKelPreviewPicture picture;
    ASSERT_TRUE(RenderPreview(job, picture, 2));
    ASSERT_FALSE(picture.Crop.IsEmpty());
    // Centred in the turned picture, and inside the source wherever it is.
    EXPECT_NEAR((picture.Crop.Left + picture.Crop.Right) / 2.0, 200, 2);
    EXPECT_NEAR((picture.Crop.Top + picture.Crop.Bottom) / 2.0, 150, 2);
    const std::array<uint8_t, 3> grey{127, 127, 127};
    for (const TPoint corner : {TPoint{picture.Crop.Left, picture.Crop.Top},
                                TPoint{picture.Crop.Right - 1, picture.Crop.Top},
                                TPoint{picture.Crop.Left, picture.Crop.Bottom - 1},
                                TPoint{picture.Crop.Right - 1, picture.Crop.Bottom - 1}})
        EXPECT_NE(At(picture.Pixels, corner.X, corner.Y), grey) << corner.X << "," << corner.Y;

    // KeepAspect keeps the source's 300 : 200 proportions, a ratio of 1.5; at 80 degrees the
    // turned source nearly stands up, so height over width becomes 1.5.
    job.KeepAspect = true;
    ASSERT_TRUE(RenderPreview(job, picture, 2));
    EXPECT_NEAR(static_cast<double>(picture.Crop.Width()) / picture.Crop.Height(), 1.5, 0.02);
    // Nearer a quarter turn the proportions stand up.
    job.Angle = DegreesToRadians(80);
    ASSERT_TRUE(RenderPreview(job, picture, 2));
    EXPECT_NEAR(static_cast<double>(picture.Crop.Height()) / picture.Crop.Width(), 1.5, 0.02);
}

// With Hold on, the worker takes job 1 and keeps it under way. Jobs 2 to 5 each replace the one
// waiting, which gives 3 replacements. Once released it renders only jobs 1 and 5, so the callback
// runs twice and TakePicture hands out job 5's picture once.
TEST(RotationPreview, TheWorkerRendersOneAtATimeAndTheNewestWaitingJob) {
    const auto source = Noise(60, 40);
    std::atomic<int> done{0};
    TKelPreviewWorker worker([&done] { ++done; });
    worker.Hold(true);
    for (uint64_t serial = 1; serial <= 5; ++serial) {
        auto job = std::make_unique<TKelPreviewJob>(Job(source, 0.1L * serial, 1, 80, 60));
        job->Serial = serial;
        worker.Request(std::move(job));
        // The first is taken at once and held; the rest wait in one place.
        if (serial == 1)
            while (worker.Counts().Started == 0)
                std::this_thread::yield();
    }
    EXPECT_EQ(worker.Counts().Started, 1);
    EXPECT_EQ(worker.Counts().Replaced, 3);
    worker.Hold(false);
    worker.WaitIdle();
    EXPECT_EQ(worker.Counts().Started, 2);
    EXPECT_EQ(done.load(), 2);
    const auto picture = worker.TakePicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Serial, 5u);
    EXPECT_EQ(worker.TakePicture(), nullptr) << "taken once";

    // Forgotten: the waiting job never renders.
    worker.Hold(true);
    auto first = std::make_unique<TKelPreviewJob>(Job(source, 0, 1, 80, 60));
    first->Serial = 6;
    worker.Request(std::move(first));
    while (worker.Counts().Started == 2)
        std::this_thread::yield();
    auto second = std::make_unique<TKelPreviewJob>(Job(source, 0, 1, 80, 60));
    second->Serial = 7;
    worker.Request(std::move(second));
    worker.Forget();
    worker.Hold(false);
    worker.WaitIdle();
    EXPECT_EQ(worker.Counts().Started, 3);
    const auto last = worker.TakePicture();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Serial, 6u) << "the one under way finishes";
}

} // namespace
