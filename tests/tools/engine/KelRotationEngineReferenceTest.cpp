// The engine's blocked, threaded rendering against the literal reference,
// byte for byte, over many angles and picture sizes.
#include "MemoryRotationTarget.h"
#include "RotationReference.h"
#include "TestImage.h"
#include "tools/engine/KelResampleFilters.h"
#include "tools/engine/KelRotationColumns.h"
#include "tools/engine/KelRotationEngine.h"
#include "tools/engine/KelRotationGeometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Renders the image and compares the result with the reference rendering: its size, both centres
// exactly, the three bytes of every pixel and every outside-mask bit. The auto-crop rectangle must
// then equal the one ReferenceAutoCrop derives from the reference mask.
void ExpectSameAsReference(const TKelPixels& image, long double angle, int filter, int threads,
                           const TReferenceRendering& expected) {
    SCOPED_TRACE(testing::Message()
                 << image.Width << " x " << image.Height << " at " << static_cast<double>(angle)
                 << " rad, filter " << filter << ", " << threads << " threads, vector kernels "
                 << TKelRotationColumns::VectorKernels());
    TMemoryRotationTarget target;
    target.Open(image);
    TKelRotationEngine engine(&target, &target);
    engine.Angle = angle;
    engine.FilterIndex = static_cast<uint8_t>(filter);
    engine.AutoCropMode = 2;
    engine.ThreadCount = threads;
    ASSERT_TRUE(engine.RenderRotation());

    const TKelPixels& out = target.WorkingPixels();
    ASSERT_EQ(out.Width, expected.Width);
    ASSERT_EQ(out.Height, expected.Height);
    EXPECT_EQ(engine.DestCenter.X, expected.DestCenter.X);
    EXPECT_EQ(engine.DestCenter.Y, expected.DestCenter.Y);
    EXPECT_EQ(engine.SourceCenter.X, expected.SourceCenter.X);
    EXPECT_EQ(engine.SourceCenter.Y, expected.SourceCenter.Y);
    for (int y = 0; y < out.Height; ++y) {
        for (int x = 0; x < out.Width; ++x) {
            const uint8_t* p = out.PixelAddress(x, y);
            const uint8_t* q = &expected.Pixels[(static_cast<size_t>(y) * expected.Width + x) * 3];
            ASSERT_TRUE(std::memcmp(p, q, 3) == 0) << "pixel " << x << ", " << y;
            ASSERT_EQ(engine.OutsideMask[x][y],
                      expected.Mask[static_cast<size_t>(x)][static_cast<size_t>(y)])
                << "mask " << x << ", " << y;
        }
    }
    TRect crop;
    engine.ComputeAutoCropRect(crop);
    EXPECT_EQ(crop, ReferenceAutoCrop(expected.Mask));
}

// With and without the AVX2 kernels (the second run repeats the first where
// the processor lacks them).
void ExpectSameAsReference(const TKelPixels& image, long double angle, int filter, int threads) {
    // The reference is computed once and reused for both kernel settings.
    const TReferenceRendering expected = ReferenceRender(image, angle, filter);
    for (bool vector : {false, true}) {
        // The kernel choice is global and stays set after this loop, so later tests run with the
        // last value.
        TKelRotationColumns::SetVectorKernels(vector);
        ExpectSameAsReference(image, angle, filter, threads, expected);
    }
}

std::vector<long double> TestAngles() {
    const long double degree = Pi / 180;
    // Exact zero, quarter turns and half turns, each also offset by amounts from 1e-19 to 1e-9,
    // and a few ordinary angles. Random angles fill the list up to 300.
    std::vector<long double> angles = {
        0,
        1e-19L,
        -1e-19L,
        1e-12L,
        -1e-9L,
        Pi / 2,
        -Pi / 2,
        Pi / 2 + 1e-18L,
        Pi / 2 - 1e-18L,
        -Pi / 2 + 1e-9L,
        -Pi / 2 - 1e-12L,
        Pi,
        -Pi,
        Pi - 1e-18L,
        -Pi + 1e-9L,
        Pi / 4,
        -Pi / 4,
        2.5L * degree,
        -2.9L * degree,
        -0.1L * degree,
        89.9L * degree,
        179.9L * degree,
        -135 * degree,
    };
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> turn(-1.0, 1.0);
    // Each added angle is a value in [-1, 1) times Pi.
    while (angles.size() < 300)
        angles.push_back(static_cast<long double>(turn(random)) * Pi);
    return angles;
}

TEST(KelRotationEngineReference, SmallPicturesAtManyAnglesAreIdentical) {
    std::mt19937 random(7);
    int threads = 1;
    for (long double angle : TestAngles()) {
        TKelPixelBuffer image;
        // Each side is 1 to 23 pixels, and the noise seed also comes from the generator.
        MakeNoiseImage(image, 1 + static_cast<int>(random() % 23),
                       1 + static_cast<int>(random() % 23), random());
        for (int filter : {0, HermiteFilterIndex}) {
            ExpectSameAsReference(image, angle, filter, threads);
            // The thread count cycles 1, 2, 3, 1 and so on with each render, so every count meets
            // both filters and many sizes.
            threads = threads % 3 + 1;
        }
        // Stops at the first fatal failure instead of repeating it over the remaining angles.
        if (HasFatalFailure())
            return;
    }
}

// Several blocks, row chunks and waves of columns, split among threads.
TEST(KelRotationEngineReference, LargerPicturesAreIdentical) {
    struct TCase {
        int Width, Height;
        long double Angle;
    };
    const TCase cases[] = {{300, 200, 2.5L * Pi / 180},
                           {150, 290, -33 * Pi / 180},
                           {257, 131, Pi / 2 + 1e-9L},
                           {64, 400, 1.0L}};
    for (const TCase& c : cases) {
        TKelPixelBuffer image;
        MakeNoiseImage(image, c.Width, c.Height, 99);
        for (int filter : {0, HermiteFilterIndex})
            for (int threads : {1, 2})
                ExpectSameAsReference(image, c.Angle, filter, threads);
    }
}

// Rows never selected by the tool still render through the general sampler.
TEST(KelRotationEngineReference, OtherFilterRowsAreIdentical) {
    TKelPixelBuffer image;
    MakeNoiseImage(image, 19, 14, 5);
    for (int filter : {1, 3, 4, 5, 6})
        ExpectSameAsReference(image, 0.4L, filter, 2);
}

TEST(KelRotationEngineReference, SampleFilteredMatchesForEveryRow) {
    TKelPixelBuffer image;
    MakeNoiseImage(image, 9, 7, 11);
    TMemoryRotationTarget target;
    target.Open(image);
    TKelRotationEngine engine(&target, &target);
    std::mt19937_64 random(3);
    // Positions from -2 to 11 reach past every edge of the 9 by 7 image.
    std::uniform_real_distribution<double> position(-2.0, 11.0);
    for (int filter = 0; filter < static_cast<int>(ResampleFilters.size()); ++filter) {
        engine.FilterIndex = static_cast<uint8_t>(filter);
        for (int i = 0; i < 200; ++i) {
            // Whole and half positions as well as arbitrary ones.
            const double sx = i < 40 ? i / 4.0 - 1 : position(random);
            const double sy = i < 40 ? i / 8.0 : position(random);
            uint8_t actual[3], expected[3];
            engine.SampleFiltered(sx, sy, actual);
            ReferenceSampleFiltered(image, filter, sx, sy, expected);
            ASSERT_TRUE(std::memcmp(actual, expected, 3) == 0)
                << "row " << filter << " at " << sx << ", " << sy;
        }
    }
}

} // namespace
