/*
 * Tests BuildMappingTable, which for one axis turns a destination span, the clipped part of it and
 * a source span into one cluster of (source index, weight) pairs per clipped pixel, in units of
 * 1/256 summing to 256. The cases pin down degenerate spans, exact tables for quarter size and
 * doubling, clamping at the edges and the fallback to the pixel under the centre. A random run
 * compares with the reference builder.
 */
#include "imaging/KelResampler.h"

#include "ResampleReference.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<int32_t> Weights(const TCluster& cluster) {
    std::vector<int32_t> weights;
    for (const TClusterEntry& entry : cluster)
        weights.push_back(entry.Weight);
    return weights;
}

std::vector<int32_t> Indices(const TCluster& cluster) {
    std::vector<int32_t> indices;
    for (const TClusterEntry& entry : cluster)
        indices.push_back(entry.Index);
    return indices;
}

// Builds a Lanczos table and expects success, so callers can compare the table directly.
TMappingTable Table(int dstLo, int dstHi, int clipLo, int clipHi, int srcLo, int srcHi) {
    TLanczosResampler lanczos;
    TMappingTable table;
    EXPECT_TRUE(BuildMappingTable(dstLo, dstHi, clipLo, clipHi, srcLo, srcHi, lanczos, table));
    return table;
}

// Gives every tap the same huge weight.
class THugeResampler : public TPixelResampler {
public:
    // 1e12 times 256 does not fit a 32-bit weight.
    double Filter(double) const override { return 1e12; }
    double Support() const override { return 1.0; }
};

// Weighs nothing anywhere.
class TSilentResampler : public TPixelResampler {
public:
    double Filter(double) const override { return 0.0; }
    // A support of 3 with nothing but zeros: every cluster ends up empty, so the fallback decides.
    double Support() const override { return 3.0; }
};

TEST(KelResampler, LanczosFilterValues) {
    TLanczosResampler lanczos;
    EXPECT_TRUE(lanczos.NeedsClamping());
    EXPECT_EQ(lanczos.Support(), 3.0);
    EXPECT_EQ(Sinc(0.0), 1.0);
    EXPECT_NEAR(Sinc(0.5), 2.0 / 3.141592653589793, 1e-15);
    EXPECT_NEAR(Sinc(1.0), 0.0, 1e-15);
    EXPECT_EQ(lanczos.Filter(0.0), 1.0);
    EXPECT_NEAR(lanczos.Filter(1.5), Sinc(1.5) * Sinc(0.5), 1e-15);
    EXPECT_EQ(lanczos.Filter(-1.5), lanczos.Filter(1.5));
    EXPECT_EQ(lanczos.Filter(3.0), 0.0);
    EXPECT_EQ(lanczos.Filter(-4.0), 0.0);
}

TEST(KelResampler, DegenerateSpans) {
    // An empty source span and an empty clip both give no clusters.
    EXPECT_TRUE(Table(0, 10, 0, 10, 5, 5).empty());
    EXPECT_TRUE(Table(0, 10, 4, 4, 0, 8).empty());
    // One source pixel feeds every destination pixel.
    EXPECT_EQ(Table(0, 7, 2, 5, 3, 4), TMappingTable(3, TCluster{{3, 256}}));
    // An empty destination span with one clip pixel takes the middle source
    // pixel, the division truncating toward zero.
    EXPECT_EQ(Table(4, 4, 4, 5, -6, 1), TMappingTable(1, TCluster{{-2, 256}}));

    TLanczosResampler lanczos;
    // Starts with two clusters so that the clearing done by the failing calls is seen.
    TMappingTable table(2);
    EXPECT_FALSE(BuildMappingTable(4, 4, 4, 6, 0, 10, lanczos, table))
        << "empty span, two clip pixels";
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(BuildMappingTable(0, 10, 0, 10, 8, 2, lanczos, table)) << "reversed source span";
    EXPECT_FALSE(BuildMappingTable(10, 0, 0, 10, 0, 8, lanczos, table))
        << "reversed destination span";
    THugeResampler huge;
    EXPECT_FALSE(BuildMappingTable(0, 10, 0, 10, 0, 5, huge, table)) << "weights beyond 32 bits";
    EXPECT_TRUE(table.empty());
}

TEST(KelResampler, EqualSizeMapsEachPixelOntoItself) {
    // Destination 10..50 and source -3..37 are both 40 wide, so cluster k reads source pixel k - 3
    // alone.
    const TMappingTable table = Table(10, 50, 10, 50, -3, 37);
    ASSERT_EQ(table.size(), 40u);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(table[k], TCluster({{k - 3, 256}}));
}

TEST(KelResampler, QuarterSizeStretchesTheKernelToTwelvePixels) {
    const TMappingTable table = Table(0, 100, 0, 100, 0, 400);
    // Centre (50 + 0.5) * 4 - 0.5 = 201.5; the kernel reaches 3 * 4 = 12 each side, and taps
    // rounding to 0 are dropped, leaving 191..212.
    const TCluster& middle = table[50]; // centre at source 201.5
    EXPECT_EQ(Weights(middle), (std::vector<int32_t>{1,  2,  1,  -2, -7, -9, -5, 8,  28, 49, 62,
                                                     62, 49, 28, 8,  -5, -9, -7, -2, 1,  2,  1}));
    EXPECT_EQ(middle.front().Index, 191);
    EXPECT_EQ(middle.back().Index, 212);
    // Away from the first and last three clusters, every cluster has these 22 taps.
    for (int k = 3; k < 97; ++k)
        EXPECT_EQ(table[k].size(), 22u) << k;
}

TEST(KelResampler, DoublingGivesSixTapsWithTwoNegative) {
    const TMappingTable table = Table(0, 20, 0, 20, 0, 10);
    // Centre (10 + 0.5) / 2 - 0.5 = 4.75 gives taps 2..7 with 2 - 17 + 69 + 228 - 34 + 8 = 256;
    // cluster 11, centred at 5.25, mirrors it.
    EXPECT_EQ(table[10], TCluster({{2, 2}, {3, -17}, {4, 69}, {5, 228}, {6, -34}, {7, 8}}));
    EXPECT_EQ(table[11], TCluster({{3, 8}, {4, -34}, {5, 228}, {6, 69}, {7, -17}, {8, 2}}));
    // Taps beyond the edges reuse the edge pixels.
    EXPECT_EQ(Indices(table[0]), (std::vector<int32_t>{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(Indices(table[19]), (std::vector<int32_t>{7, 8, 9, 9, 9, 9}));
}

TEST(KelResampler, ClusterOnWholePixelCanStartRightOfTheNext) {
    // 13 -> 29: destination 14 has its centre exactly on source pixel 6.
    const TMappingTable table = Table(0, 29, 14, 16, 0, 13);
    EXPECT_EQ(table[0], TCluster({{6, 256}}));
    EXPECT_EQ(table[1].front().Index, 4);
}

TEST(KelResampler, WeightsRoundedAwayTakeThePixelUnderTheCentreInsideTheSource) {
    // 1000 -> 1: every tap weighs less than half a unit. Clip pixels right
    // of the destination span have centres beyond the source.
    EXPECT_EQ(Table(0, 1, 0, 3, 0, 1000),
              TMappingTable({TCluster{{499, 256}}, TCluster{{999, 256}}, TCluster{{999, 256}}}));
}

TEST(KelResampler, EnlargingWithAFilterThatWeighsNothingTakesThePixelUnderTheCentre) {
    TSilentResampler silent;
    TMappingTable table;
    ASSERT_TRUE(BuildMappingTable(0, 6, 0, 6, 0, 3, silent, table));
    // Centres -0.25, 0.25, 0.75, 1.25, 1.75, 2.25.
    const TMappingTable expected = {TCluster{{0, 256}}, TCluster{{0, 256}}, TCluster{{0, 256}},
                                    TCluster{{1, 256}}, TCluster{{1, 256}}, TCluster{{2, 256}}};
    EXPECT_EQ(table, expected);
}

// The heart of the exactness: for any spans, offsets and clip ranges, sums
// of 256, indices inside the source and never decreasing within a cluster,
// and the same table as the plain transcription.
TEST(KelResampler, RandomSpansMatchTheReference) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> size(1, 90), offset(-40, 40);
    TLanczosResampler lanczos;
    for (int i = 0; i < 400; ++i) {
        const int srcLo = offset(random), srcHi = srcLo + size(random);
        const int dstLo = offset(random), dstHi = dstLo + size(random);
        // Clip edges lie within 5 pixels of the destination's, and clipHi is never below clipLo.
        const int clipLo = dstLo + offset(random) / 8,
                  clipHi = std::max(clipLo, dstHi + offset(random) / 8);
        TMappingTable table, expected;
        ASSERT_TRUE(BuildMappingTable(dstLo, dstHi, clipLo, clipHi, srcLo, srcHi, lanczos, table));
        ReferenceBuildMappingTable(dstLo, dstHi, clipLo, clipHi, srcLo, srcHi, lanczos, expected);
        ASSERT_EQ(table, expected) << srcLo << ".." << srcHi << " -> " << dstLo << ".." << dstHi;
        // One cluster per clip pixel.
        ASSERT_EQ(table.size(), static_cast<size_t>(clipHi - clipLo));
        for (const TCluster& cluster : table) {
            const std::vector<int32_t> weights = Weights(cluster);
            EXPECT_EQ(std::accumulate(weights.begin(), weights.end(), 0), 256);
            const std::vector<int32_t> indices = Indices(cluster);
            EXPECT_TRUE(std::is_sorted(indices.begin(), indices.end()));
            EXPECT_GE(indices.front(), srcLo);
            EXPECT_LT(indices.back(), srcHi);
        }
    }
}

} // namespace
