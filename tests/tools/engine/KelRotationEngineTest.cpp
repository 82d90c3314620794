/*
 * Unit tests for TKelRotationEngine, each rendering into a TMemoryRotationTarget that is both the
 * picture target and the progress sink. The target counts steps, resets, image changes and
 * repaints, and can stop a render, refuse memory or hold a crop rectangle. The tests cover angle
 * normalization, exact copies and permutations at zero and at quarter and half turns, the geometry
 * of a 45-degree turn, interrupted and failing renders, crop-only passes, QuarterTurn,
 * out-of-bounds reads caught by a guard page, empty pictures, and the keep-aspect crop measured
 * against a brute-force search.
 */
#include "tools/engine/KelRotationEngine.h"
#include "tools/engine/KelRotationGeometry.h"

#include "MemoryRotationTarget.h"
#include "RotationReference.h"
#include "TestImage.h"

#include "tools/engine/KelResampleFilters.h"
#include "tools/engine/KelRotationColumns.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

namespace {

struct TFixture {
    // The engine is default-constructed and wired with SetTarget and SetProgress, the same target
    // in both roles, which the other tests do through the constructor.
    explicit TFixture(int width, int height, unsigned seed = 1) {
        MakeNoiseImage(Image, width, height, seed);
        Target.Open(Image);
        Engine.SetTarget(&Target);
        Engine.SetProgress(&Target);
    }
    TKelPixelBuffer Image;
    TMemoryRotationTarget Target;
    TKelRotationEngine Engine;
};

// Working pixels are compared one row at a time, because their rows may be padded while the
// expected bytes are packed at 3 × Width per row.
bool SamePixels(const TKelPixels& a, const uint8_t* tight) {
    for (int y = 0; y < a.Height; ++y)
        if (std::memcmp(a.PixelAddress(0, y), tight + static_cast<size_t>(y) * a.Width * 3,
                        static_cast<size_t>(a.Width) * 3) != 0)
            return false;
    return true;
}

bool AnyOutside(const TKelOutsideMask& mask) {
    return mask.AnyOutside(Rect(0, 0, mask.Width(), mask.Height()));
}

TEST(KelRotationEngine, NormalizeAngleBringsValuesIntoHalfTurns) {
    struct TCase {
        long double Value, Expected;
    };
    // 4 is beyond π, so 2π is subtracted, and -13 needs 4π added (about -0.434). Both -π and π are
    // kept as they are.
    const TCase cases[] = {
        {4, 4 - 2 * Pi}, {-Pi, -Pi},          {Pi, Pi}, {-4, -4 + 2 * Pi}, {7, 7 - 2 * Pi},
        {0.5L, 0.5L},    {-13, -13 + 4 * Pi},
    };
    for (const TCase& c : cases) {
        TKelRotationEngine engine;
        engine.NormalizeAngle(c.Value);
        EXPECT_EQ(engine.Angle, c.Expected) << static_cast<double>(c.Value);
    }
}

TEST(KelRotationEngine, NormalizeAngleSurvivesHugeAndInvalidValues) {
    TKelRotationEngine engine;
    // Even 1e30 ends up within [-π, π]. NaN and -infinity are then ignored, leaving the earlier
    // 0.25.
    engine.NormalizeAngle(1e30L);
    EXPECT_LE(std::fabs(engine.Angle), Pi);
    engine.NormalizeAngle(0.25L);
    engine.NormalizeAngle(std::numeric_limits<long double>::quiet_NaN());
    engine.NormalizeAngle(-std::numeric_limits<long double>::infinity());
    EXPECT_EQ(engine.Angle, 0.25L);
}

TEST(KelRotationEngine, PointInImageIncludesBothLimits) {
    // Both limits are inside: in a 4 by 2 picture, x runs from 0 to 4 and y from 0 to 2 inclusive.
    EXPECT_TRUE(TKelRotationEngine::PointInImage(0, 0, 4, 2));
    EXPECT_TRUE(TKelRotationEngine::PointInImage(4, 2, 4, 2));
    EXPECT_FALSE(TKelRotationEngine::PointInImage(-1, 0, 4, 2));
    EXPECT_FALSE(TKelRotationEngine::PointInImage(0, 3, 4, 2));
    EXPECT_FALSE(TKelRotationEngine::PointInImage(5, 1, 4, 2));
}

TEST(KelRotationEngine, AngleZeroCopiesExactlyAndClearsTheCrop) {
    TFixture f(7, 5);
    f.Target.SetCropRect(Rect(1, 1, 3, 3));
    f.Engine.AutoCropMode = 2;
    ASSERT_TRUE(f.Engine.RenderRotation());
    const TKelPixels& out = f.Target.WorkingPixels();
    ASSERT_EQ(out.Width, 7);
    ASSERT_EQ(out.Height, 5);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(std::memcmp(out.PixelAddress(0, y), f.Image.PixelAddress(0, y), 21), 0)
            << "row " << y;
    EXPECT_FALSE(AnyOutside(f.Engine.OutsideMask));
    EXPECT_FALSE(f.Target.HasCropRect());
    // At angle zero the output equals the input byte for byte. With no outside pixel the existing
    // crop is removed. ResetCount and Steps both equal the width of 7, there is one image change
    // and one repaint, and NeedsRender is cleared after success.
    EXPECT_EQ(f.Target.ResetCount, 7);
    EXPECT_EQ(f.Target.Steps, 7);
    EXPECT_EQ(f.Target.ImageChanges, 1);
    EXPECT_EQ(f.Target.Repaints, 1);
    EXPECT_FALSE(f.Engine.NeedsRender);
}

// A quarter or half turn by angle equals the exact permutation.
TEST(KelRotationEngine, QuarterAndHalfTurnAnglesMatchThePermutations) {
    struct TCase {
        long double Angle;
        int Kind;
    };
    // Kind 1 matches +π/2, kind 3 matches -π/2, and both ±π are kind 2.
    for (const TCase& c : {TCase{Pi / 2, 1}, TCase{-Pi / 2, 3}, TCase{Pi, 2}, TCase{-Pi, 2}}) {
        TFixture f(6, 4);
        f.Engine.Angle = c.Angle;
        ASSERT_TRUE(f.Engine.RenderRotation());
        int width, height;
        const std::vector<uint8_t> turned = ReferenceQuarterTurn(f.Image, c.Kind, width, height);
        const TKelPixels& out = f.Target.WorkingPixels();
        ASSERT_EQ(out.Width, width);
        ASSERT_EQ(out.Height, height);
        EXPECT_TRUE(SamePixels(out, turned.data())) << static_cast<double>(c.Angle);
        EXPECT_FALSE(AnyOutside(f.Engine.OutsideMask));
    }
}

TEST(KelRotationEngine, FortyFiveDegreesGivesGreyCornersAndTheCentredSquare) {
    TFixture f(100, 100);
    f.Engine.Angle = Pi / 4;
    f.Engine.AutoCropMode = 2;
    ASSERT_TRUE(f.Engine.RenderRotation());
    const TKelPixels& out = f.Target.WorkingPixels();
    // 100 × (cos 45° + sin 45°) ≈ 141.4, so the canvas is 141 pixels wide and high. Its corners
    // are outside the turned picture and filled with 127 grey.
    ASSERT_EQ(out.Width, 141);
    ASSERT_EQ(out.Height, 141);
    for (const TPoint corner : {TPoint{0, 0}, TPoint{140, 0}, TPoint{0, 140}, TPoint{140, 140}}) {
        EXPECT_TRUE(f.Engine.OutsideMask[corner.X][corner.Y]);
        const uint8_t* p = out.PixelAddress(corner.X, corner.Y);
        EXPECT_TRUE(p[0] == 127 && p[1] == 127 && p[2] == 127);
    }
    EXPECT_FALSE(f.Engine.OutsideMask[70][70]);
    EXPECT_FALSE(f.Engine.OutsideMask[70][1]); // the tips of the turned square
    // The crop is a centred 71 by 71 square, the inscribed 100/√2 ≈ 70.7 rounded up.
    EXPECT_EQ(f.Target.GetCropRect(), Rect(35, 35, 106, 106));
}

TEST(KelRotationEngine, TypedNinetyHasNoOutsidePixelSoTheCropIsCleared) {
    TFixture f(8, 5);
    f.Target.SetCropRect(Rect(0, 0, 2, 2));
    // -90 × π/180 is not exactly -π/2 in long double, yet the result is an exact 5 by 8 swap with
    // no outside pixel, and the old crop is removed.
    f.Engine.NormalizeAngle(-90 * Pi / 180);
    f.Engine.AutoCropMode = 2;
    ASSERT_TRUE(f.Engine.RenderRotation());
    EXPECT_EQ(f.Target.WorkingPixels().Width, 5);
    EXPECT_EQ(f.Target.WorkingPixels().Height, 8);
    EXPECT_FALSE(AnyOutside(f.Engine.OutsideMask));
    EXPECT_FALSE(f.Target.HasCropRect());
}

TEST(KelRotationEngine, StopRequestLeavesAPartialImage) {
    for (int threads : {1, 2}) {
        TFixture f(40, 30);
        f.Target.SetCropRect(Rect(2, 2, 9, 9));
        // The fifth progress step asks for the stop, so RenderRotation returns false. With one or
        // two threads alike, columns 0 to 3 must match the reference and the rest stay black with
        // clear mask bits. There is no image change or repaint, the old crop stays, and
        // NeedsRender remains set.
        f.Target.StopAfterSteps = 5;
        f.Engine.Angle = 0.3L;
        f.Engine.AutoCropMode = 2;
        f.Engine.ThreadCount = threads;
        EXPECT_FALSE(f.Engine.RenderRotation());

        // Four columns done, the fifth step stopped it.
        const TReferenceRendering expected = ReferenceRender(f.Image, 0.3L, 0);
        const TKelPixels& out = f.Target.WorkingPixels();
        ASSERT_EQ(out.Width, expected.Width);
        for (int x = 0; x < out.Width; ++x) {
            for (int y = 0; y < out.Height; ++y) {
                const uint8_t* p = out.PixelAddress(x, y);
                const uint8_t* q =
                    &expected.Pixels[(static_cast<size_t>(y) * expected.Width + x) * 3];
                const uint8_t black[3] = {0, 0, 0};
                ASSERT_EQ(std::memcmp(p, x < 4 ? q : black, 3), 0) << x << ", " << y;
                ASSERT_EQ(f.Engine.OutsideMask[x][y],
                          x < 4 && expected.Mask[static_cast<size_t>(x)][static_cast<size_t>(y)]);
            }
        }
        EXPECT_EQ(f.Target.Steps, 5);
        EXPECT_EQ(f.Target.ImageChanges, 0);
        EXPECT_EQ(f.Target.Repaints, 0);
        EXPECT_EQ(f.Target.GetCropRect(), Rect(2, 2, 9, 9));
        EXPECT_TRUE(f.Engine.NeedsRender);
    }
}

// The tool lets errors from its progress handling reach its caller.
TEST(KelRotationEngine, AnErrorFromTheProgressReachesTheCaller) {
    // The third progress step throws. With two threads, the exception must still come out of
    // RenderRotation in the calling thread.
    struct TFailingTarget : TMemoryRotationTarget {
        void ProgressStep() override {
            if (++Steps == FailAt)
                throw std::runtime_error("progress");
        }
        int FailAt = 3;
    };
    TKelPixelBuffer image;
    // 300 columns give enough steps for the failure to occur partway through.
    MakeNoiseImage(image, 300, 20, 2);
    TFailingTarget target;
    target.Open(image);
    TKelRotationEngine engine(&target, &target);
    engine.ThreadCount = 2;
    engine.Angle = 0.1L;
    EXPECT_THROW(engine.RenderRotation(), std::runtime_error);
    // A failed render keeps NeedsRender set. With FailAt at -1, which the rising step count never
    // reaches, the next render goes through.
    EXPECT_TRUE(engine.NeedsRender);
    target.FailAt = -1;
    EXPECT_TRUE(engine.RenderRotation());
}

TEST(KelRotationEngine, RenderingWithoutNeedsRenderRedoesOnlyTheCrop) {
    TFixture f(30, 20);
    f.Engine.Angle = 0.3L;
    // The first render uses the default crop mode and leaves no crop rectangle.
    ASSERT_TRUE(f.Engine.RenderRotation());
    EXPECT_FALSE(f.Target.HasCropRect());
    uint8_t* poked = f.Target.WorkingPixels().PixelAddress(3, 3);
    poked[0] = 201;

    f.Engine.AutoCropMode = 2;
    // NeedsRender was cleared by the first render, so this call only computes the crop. The poked
    // pixel survives, Resets and ImageChanges stay at 1, Repaints goes up to 2, and the crop
    // equals ComputeAutoCropRect.
    ASSERT_TRUE(f.Engine.RenderRotation());
    EXPECT_EQ(f.Target.WorkingPixels().PixelAddress(3, 3)[0], 201);
    EXPECT_EQ(f.Target.Resets, 1);
    EXPECT_EQ(f.Target.ImageChanges, 1);
    EXPECT_EQ(f.Target.Repaints, 2);
    TRect crop;
    f.Engine.ComputeAutoCropRect(crop);
    EXPECT_TRUE(f.Target.HasCropRect());
    EXPECT_EQ(f.Target.GetCropRect(), crop);
}

TEST(KelRotationEngine, QuarterTurnsPermuteTheCommittedImage) {
    for (int kind = 1; kind <= 3; ++kind) {
        TFixture f(5, 3);
        f.Engine.Angle = 0.2L;
        // With NeedsRender already false, QuarterTurn permutes the committed image. It takes one
        // step per output column and leaves Angle and NeedsRender alone. Kinds 0 and 4 are
        // refused.
        f.Engine.NeedsRender = false;
        ASSERT_TRUE(f.Engine.QuarterTurn(kind));
        int width, height;
        const std::vector<uint8_t> turned = ReferenceQuarterTurn(f.Image, kind, width, height);
        const TKelPixels& out = f.Target.WorkingPixels();
        ASSERT_EQ(out.Width, width);
        ASSERT_EQ(out.Height, height);
        EXPECT_TRUE(SamePixels(out, turned.data())) << "kind " << kind;
        EXPECT_EQ(f.Target.Steps, width);
        EXPECT_EQ(f.Target.ImageChanges, 1);
        EXPECT_EQ(f.Engine.Angle, 0.2L);
        EXPECT_FALSE(f.Engine.NeedsRender);
    }
    TFixture f(5, 3);
    EXPECT_FALSE(f.Engine.QuarterTurn(0));
    EXPECT_FALSE(f.Engine.QuarterTurn(4));
}

// The crop rectangle frames the same part of the picture after the turn.
TEST(KelRotationEngine, QuarterTurnsTurnAnOffCentreCropWithThePicture) {
    for (int kind = 1; kind <= 3; ++kind) {
        TFixture f(9, 6);
        // A 3 by 2 crop away from the centre. After each turn its width and height must swap, and
        // its content must be the turned content of the original crop.
        const TRect crop = Rect(1, 1, 4, 3);
        f.Target.SetCropRect(crop);
        TKelPixelBuffer framed;
        framed.SetFormat(PF_BGR24, Rect(0, 0, crop.Width(), crop.Height()));
        framed.CopyRect(0, 0, f.Image, crop);

        ASSERT_TRUE(f.Engine.QuarterTurn(kind));
        ASSERT_TRUE(f.Target.HasCropRect());
        const TRect turnedCrop = f.Target.GetCropRect();
        int width, height;
        const std::vector<uint8_t> expected = ReferenceQuarterTurn(framed, kind, width, height);
        ASSERT_EQ(turnedCrop.Width(), width) << "kind " << kind;
        ASSERT_EQ(turnedCrop.Height(), height) << "kind " << kind;
        TKelPixelBuffer framedAfter;
        framedAfter.SetFormat(PF_BGR24, Rect(0, 0, width, height));
        framedAfter.CopyRect(0, 0, f.Target.WorkingPixels(), turnedCrop);
        EXPECT_TRUE(SamePixels(framedAfter, expected.data())) << "kind " << kind;
    }
}

TEST(KelRotationEngine, QuarterTurnAfterAutoCropExchangesTheCropSize) {
    TFixture f(60, 40);
    f.Engine.Angle = 0.2L;
    f.Engine.AutoCropMode = 2;
    ASSERT_TRUE(f.Engine.RenderRotation());
    ASSERT_TRUE(f.Target.HasCropRect());
    const TRect before = f.Target.GetCropRect();
    // After a three-quarter turn the auto crop's width and height are exchanged.
    ASSERT_TRUE(f.Engine.QuarterTurn(3));
    const TRect after = f.Target.GetCropRect();
    EXPECT_EQ(after.Width(), before.Height());
    EXPECT_EQ(after.Height(), before.Width());
}

TEST(KelRotationEngine, RefusedMemoryStopsCleanly) {
    TFixture f(10, 8);
    // With memory refused, both the render and the quarter turn fail. NeedsRender stays set, and
    // there is no image change or repaint. The working picture keeps its 10-pixel width.
    f.Target.RefuseMemory = true;
    f.Engine.Angle = 0.5L;
    EXPECT_FALSE(f.Engine.RenderRotation());
    EXPECT_FALSE(f.Engine.QuarterTurn(1));
    EXPECT_TRUE(f.Engine.NeedsRender);
    EXPECT_EQ(f.Target.ImageChanges, 0);
    EXPECT_EQ(f.Target.Repaints, 0);
    EXPECT_EQ(f.Target.WorkingPixels().Width, 10);
}

// A source whose last byte is the last of its page, followed by a page that
// may not be touched: any read past the last pixel faults.
class TGuardedTarget : public TMemoryRotationTarget {
public:
    TGuardedTarget(int width, int height) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const auto stride = static_cast<int32_t>(PaddedStride(width, 24));
        const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
        // Rounds the pixel bytes up to whole pages and adds one guard page. For instance, with
        // 4096-byte pages and 9216 bytes of pixels, that is 3 pages plus 1, or 16384 bytes, and
        // the pixels start at byte 16384 − 4096 − 9216 = 3072.
        Length = (size + page - 1) / page * page + page;
        Memory = mmap(nullptr, Length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        mprotect(static_cast<uint8_t*>(Memory) + Length - page, page, PROT_NONE);
        uint8_t* bits = static_cast<uint8_t*>(Memory) + Length - page - size;
        std::mt19937 random(4);
        for (size_t i = 0; i < size; ++i)
            bits[i] = static_cast<uint8_t>(random());
        // Guarded describes the bytes just before the guard page. OriginalPixels returns it, so
        // the engine reads its source from that memory.
        Guarded.Wrap(Rect(0, 0, width, height), bits, PF_BGR24, stride);
        Open(Guarded);
    }
    ~TGuardedTarget() override { munmap(Memory, Length); }
    const TKelPixels& OriginalPixels() override { return Guarded; }

    TKelPixels Guarded;

private:
    void* Memory;
    size_t Length;
};

TEST(KelRotationEngine, SourceReadsStopAtTheLastPixel) {
    for (bool vector : {false, true}) {
        TKelRotationColumns::SetVectorKernels(vector);
        // Rows without padding, so the last pixel ends the image.
        TGuardedTarget target(64, 48);
        TKelRotationEngine engine(&target, &target);
        for (long double angle : {0.0L, 0.01L, -0.01L, Pi / 2, -Pi / 2, Pi, 0.5L}) {
            for (int filter : {0, HermiteFilterIndex}) {
                engine.Angle = angle;
                engine.FilterIndex = static_cast<uint8_t>(filter);
                // Setting NeedsRender forces a full render each time, even when the angle and
                // filter repeat.
                engine.NeedsRender = true;
                ASSERT_TRUE(engine.RenderRotation());
                const TReferenceRendering expected = ReferenceRender(target.Guarded, angle, filter);
                EXPECT_TRUE(SamePixels(target.WorkingPixels(), expected.Pixels.data()))
                    << static_cast<double>(angle) << " rad, filter " << filter;
            }
        }
    }
    // Turns the vector kernels back on, because the setting is global and would otherwise carry
    // over to later tests.
    TKelRotationColumns::SetVectorKernels(true);
}

TEST(KelRotationEngine, EmptyPictureRendersToAnEmptyOne) {
    TKelPixelBuffer empty;
    // A 0 by 0 picture renders successfully to an empty one with no crop, and a quarter turn of it
    // also succeeds.
    empty.SetFormat(PF_BGR24, Rect(0, 0, 0, 0));
    TMemoryRotationTarget target;
    target.Open(empty);
    TKelRotationEngine engine(&target, &target);
    engine.Angle = 0.7L;
    engine.AutoCropMode = 2;
    EXPECT_TRUE(engine.RenderRotation());
    EXPECT_EQ(target.WorkingPixels().Width, 0);
    EXPECT_FALSE(target.HasCropRect());
    EXPECT_TRUE(engine.QuarterTurn(1));
}

} // namespace

namespace {

// The widest centred rectangle of the ratio with no outside pixel, found by
// looking at every pixel of every candidate.
int WidestCleanCentredWidth(const TKelOutsideMask& mask, int ratioWidth, int ratioHeight) {
    // Tries every width from the mask's width downwards. The height is w × ratioHeight /
    // ratioWidth rounded, and at least 1. A candidate taller than the mask is skipped, and the
    // first centred candidate with no outside bit wins. For example, a 3:2 ratio at w = 30 gives h
    // = 20. The result is 0 when no candidate is clean.
    for (int w = mask.Width(); w > 0; --w) {
        const int h = std::max(
            1, static_cast<int>(std::lround(static_cast<double>(w) * ratioHeight / ratioWidth)));
        if (h > mask.Height())
            continue;
        const int left = (mask.Width() - w) / 2;
        const int top = (mask.Height() - h) / 2;
        bool clean = true;
        for (int x = left; x < left + w && clean; ++x)
            for (int y = top; y < top + h && clean; ++y)
                clean = !mask[x][y];
        if (clean)
            return w;
    }
    return 0;
}

TEST(KelRotationEngine, KeepAspectCropIsTheLargestCentredRectangleOfTheSourceRatio) {
    const struct {
        int Width, Height;
        double Degrees;
    } cases[] = {
        {30, 20, 0.5},
        {30, 20, -3.0},
        {17, 41, 7.3},
        {64, 48, 20.0},
        {9, 9, 45.0},
        {50, 12, -33.0},
        {33, 21, 89.0},
        {25, 40, -11.0},
        {7, 3, 2.0},
        {101, 67, 1.3},
        // After a quarter or three quarter turns the picture stands upright.
        {33, 21, -91.5},
        {40, 24, 268.0},
        {40, 24, 181.0},
        {12, 50, 44.0},
        {12, 50, 46.0},
    };
    for (const auto& c : cases) {
        TFixture f(c.Width, c.Height);
        // Counts as turned across when the angle is nearest an odd quarter turn. For -91.5 or 268
        // (remainder -92), 92 / 90 rounds to 1. For 46, 0.51 rounds to 1. For 44 and 181 it rounds
        // to 0 and 2.
        const bool across = std::lround(std::fabs(std::remainder(c.Degrees, 360.0)) / 90) == 1;
        const int sourceWidth = across ? c.Height : c.Width;
        const int sourceHeight = across ? c.Width : c.Height;
        f.Engine.Angle = c.Degrees * Pi / 180;
        f.Engine.AutoCropMode = 2;
        f.Engine.KeepAspect = true;
        ASSERT_TRUE(f.Engine.RenderRotation());
        // The whole picture when it has no outside pixel.
        const TRect crop = f.Target.GetCropRect();
        const int w = crop.Right - crop.Left;
        const int h = crop.Bottom - crop.Top;
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " at " << c.Degrees);
        EXPECT_EQ(w, WidestCleanCentredWidth(f.Engine.OutsideMask, sourceWidth, sourceHeight));
        // The height must be within half a pixel of the width times the source ratio, as rounding
        // allows.
        EXPECT_LE(std::fabs(h - static_cast<double>(w) * sourceHeight / sourceWidth), 0.5 + 1e-9);
        // Centred with the same integer halving as the brute-force helper.
        EXPECT_EQ(crop.Left, (f.Engine.OutsideMask.Width() - w) / 2);
        EXPECT_EQ(crop.Top, (f.Engine.OutsideMask.Height() - h) / 2);
        EXPECT_FALSE(f.Engine.OutsideMask.AnyOutside(crop));
    }
}

TEST(KelRotationEngine, KeepAspectCropOfAnEmptyMaskOrRatioIsEmpty) {
    TKelRotationEngine engine;
    TRect rect = Rect(1, 2, 3, 4);
    // An engine that has never rendered has an empty mask, so the rectangle is cleared to empty
    // even though it held values. A zero ratio width empties it too.
    engine.ComputeKeepAspectCropRect(rect, 3, 2);
    EXPECT_EQ(rect, TRect{});
    TFixture f(10, 8);
    f.Engine.Angle = 0.1L;
    ASSERT_TRUE(f.Engine.RenderRotation());
    f.Engine.ComputeKeepAspectCropRect(rect, 0, 2);
    EXPECT_EQ(rect, TRect{});
}

} // namespace
