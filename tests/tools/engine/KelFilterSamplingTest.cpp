/*
 * Compares the Hermite fast paths with the general SampleFiltered sampler run on the Hermite row
 * of ResampleFilters. SampleHermite takes one position, and SampleHermiteFour takes four lanes at
 * once when the vector kernels are available. The two must give byte-identical results, including
 * estimates that fall exactly halfway and so round to even.
 */
#include "tools/engine/KelFilterSampling.h"

#include "TestImage.h"
#include "tools/engine/KelRotationColumns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Halfway between two pixels each channel is the mean of the two: exact
// halves, which round to even.
TEST(KelFilterSampling, HermiteHalfwayValuesRoundToEven) {
    TKelPixelBuffer image;
    image.SetFormat(PF_BGR24, Rect(0, 0, 2, 2));
    const uint8_t left[3] = {10, 11, 200};
    const uint8_t right[3] = {11, 12, 201};
    std::memcpy(image.PixelAddress(0, 0), left, 3);
    std::memcpy(image.PixelAddress(1, 0), right, 3);

    uint8_t fast[3], general[3];
    SampleHermite(image, 0.5, 0, fast);
    SampleFiltered(image, ResampleFilters[HermiteFilterIndex], 0.5, 0, general);
    // The means are 10.5, 11.5 and 200.5, and ties to even give 10, 12 and 200: the middle channel
    // rounds up and the others down.
    EXPECT_EQ(fast[0], 10);
    EXPECT_EQ(fast[1], 12);
    EXPECT_EQ(fast[2], 200);
    EXPECT_EQ(std::memcmp(fast, general, 3), 0);
}

TEST(KelFilterSampling, HermiteFourMatchesOnePixelAtATime) {
    // The vector kernels are requested, and if VectorKernels still reports false afterwards, the
    // test is skipped.
    TKelRotationColumns::SetVectorKernels(true);
    if (!TKelRotationColumns::VectorKernels())
        GTEST_SKIP() << "no AVX2";
    TKelPixelBuffer image;
    MakeNoiseImage(image, 9, 7, 21);
    // The last lane sits halfway between two equal-weight pixels whose
    // blue values differ by one: its estimate is exactly halfway.
    image.PixelAddress(3, 2)[0] = 40;
    image.PixelAddress(4, 2)[0] = 41;
    std::mt19937_64 random(8);
    std::uniform_real_distribution<double> x(0.0, 7.0), y(0.0, 5.0);
    for (int round = 0; round < 50; ++round) {
        // Three lanes are random, and the fourth is fixed at (3.5, 2), halfway between pixels (3,
        // 2) and (4, 2), whose first bytes were set to 40 and 41.
        double sx[4] = {x(random), x(random), x(random), 3.5};
        double sy[4] = {y(random), y(random), y(random), 2.0};
        int32_t left[4], top[4];
        for (int lane = 0; lane < 4; ++lane) {
            // The positions are never negative, so the casts truncate to the floor, giving the
            // pixel left of and above each position.
            left[lane] = static_cast<int32_t>(sx[lane]);
            top[lane] = static_cast<int32_t>(sy[lane]);
        }
        // A stride of 5 spaces the lanes at bytes 0, 5, 10 and 15. Only the first 3 bytes of each
        // lane are compared.
        const ptrdiff_t stride = 5;
        uint8_t four[4 * stride] = {};
        SampleHermiteFour(image, left, top, sx, sy, four, stride);
        for (int lane = 0; lane < 4; ++lane) {
            uint8_t expected[3];
            SampleFiltered(image, ResampleFilters[HermiteFilterIndex], sx[lane], sy[lane],
                           expected);
            ASSERT_EQ(std::memcmp(four + lane * stride, expected, 3), 0)
                << sx[lane] << ", " << sy[lane];
        }
    }
}

} // namespace
