/*
 * Builds each axis's mapping table in long double arithmetic, rounding to double at set points. It
 * then resamples each destination row by running the vertical cluster over a span of source
 * columns into one row of int32 accumulators, then each horizontal cluster over those
 * accumulators. Sums are 16.16 fixed point: the byte written is bits 16-23, clamped first when the
 * filter asks for it.
 */
#include "ResampleReference.h"

#include "imaging/KelPixels.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

void ReferenceBuildMappingTable(int dstLo, int dstHi, int clipLo, int clipHi, int srcLo, int srcHi,
                                const TPixelResampler& filter, TMappingTable& table) {
    const int srcN = srcHi - srcLo;
    const int dstN = dstHi - dstLo;
    const int n = clipHi - clipLo;
    table.clear();
    // An empty source span gives no clusters; this is checked before the clip, so even an empty
    // clip never reaches the later cases.
    if (srcN == 0)
        return;
    if (srcN == 1) {
        // A single source pixel feeds every clip pixel at full weight.
        table.assign(static_cast<size_t>(std::max(n, 0)), TCluster{{srcLo, 256}});
        return;
    }
    if (n <= 0)
        return;
    const double scale = static_cast<double>(static_cast<long double>(dstN) / srcN);
    const double R = filter.Support();
    // A scale of 0 means an empty destination span; only a one-pixel clip gets a cluster.
    if (scale == 0) {
        if (n == 1)
            table.push_back(TCluster{{(srcLo + srcHi) / 2, 256}});
        return;
    }
    const double invScale = static_cast<double>(1.0L / scale);
    const double Rs = static_cast<double>(static_cast<long double>(invScale) * R);
    for (int k = 0; k < n; ++k) {
        // The centre of destination pixel clipLo + k in source coordinates: (offset + 0.5) / scale
        // + srcLo - 0.5; doubling with offset 10 gives 4.75.
        const double c =
            static_cast<double>((static_cast<long double>(clipLo + k - dstLo) + 0.5L) * invScale +
                                (static_cast<long double>(srcLo) - 0.5L));
        TCluster cluster;
        long long s = 0;
        // When shrinking, the kernel is stretched by 1 / scale, and its weights are multiplied by
        // scale so they still sum to about 256.
        const double reach = scale >= 1 ? R : Rs;
        const long long jFrom =
            static_cast<long long>(std::floor(static_cast<long double>(c) - reach));
        const long long jTo =
            static_cast<long long>(std::ceil(static_cast<long double>(c) + reach));
        for (long long j = jFrom; j <= jTo; ++j) {
            long double w;
            if (scale >= 1)
                w = filter.Filter(static_cast<double>(c - static_cast<long double>(j))) * 256.0L;
            else
                w = scale *
                    static_cast<long double>(filter.Filter(
                        static_cast<double>((c - static_cast<long double>(j)) * scale))) *
                    256.0L;
            // nearbyint uses the current rounding mode, which by default rounds halves to even.
            const int weight = static_cast<int>(std::nearbyint(w));
            // Zero weights are dropped; taps beyond the source are clamped to the edge pixel, so
            // an edge index can repeat.
            if (weight != 0) {
                cluster.push_back(
                    {static_cast<int>(std::clamp<long long>(j, srcLo, srcHi - 1)), weight});
                s += weight;
            }
        }
        // Every weight rounded to zero: the pixel under the centre, clamped into the source, takes
        // all 256.
        if (cluster.empty())
            cluster.push_back({static_cast<int>(std::clamp<long long>(
                                   static_cast<long long>(std::floor(c)), srcLo, srcHi - 1)),
                               256});
        else if (s != 256)
            cluster[(cluster.size() - 1) / 2].Weight -= static_cast<int>(s - 256);
        table.push_back(cluster);
    }
}

void ReferenceResample(TKelPixels& dest, const TRect& destRect, const TRect& clipRect,
                       const TKelPixels& source, const TRect& sourceRect,
                       const TPixelResampler& filter) {
    TRect r;
    // The clip is limited to the destination bounds; if none is left, nothing is written.
    if (!IntersectRect(r, dest.Bounds(), clipRect))
        return;
    TMappingTable H, V;
    ReferenceBuildMappingTable(destRect.Left, destRect.Right, r.Left, r.Right, sourceRect.Left,
                               sourceRect.Right, filter, H);
    ReferenceBuildMappingTable(destRect.Top, destRect.Bottom, r.Top, r.Bottom, sourceRect.Top,
                               sourceRect.Bottom, filter, V);
    const bool clamp = filter.NeedsClamping();
    if (H.empty() || V.empty())
        return;

    // The smallest and largest source column of all clusters: a cluster on a
    // whole source pixel can start left of the one before it.
    int x0 = INT_MAX, x1 = INT_MIN;
    for (const TCluster& h : H)
        for (const TClusterEntry& e : h) {
            x0 = std::min(x0, e.Index);
            x1 = std::max(x1, e.Index);
        }
    // One accumulator per source column from x0 to x1, reused for every destination row.
    std::vector<std::array<int32_t, 3>> accumulator(static_cast<size_t>(x1 - x0 + 1));

    for (int y = r.Top; y < r.Bottom; ++y) {
        const TCluster& v = V[static_cast<size_t>(y - r.Top)];
        for (int x = x0; x <= x1; ++x)
            for (int channel = 0; channel < 3; ++channel) {
                int32_t sum = 0;
                for (const TClusterEntry& e : v)
                    sum += source.PixelAddress(x, e.Index)[channel] * e.Weight;
                accumulator[static_cast<size_t>(x - x0)][static_cast<size_t>(channel)] = sum;
            }
        for (int x = r.Left; x < r.Right; ++x) {
            const TCluster& h = H[static_cast<size_t>(x - r.Left)];
            for (int channel = 0; channel < 3; ++channel) {
                int32_t S = 0;
                for (const TClusterEntry& e : h)
                    S += accumulator[static_cast<size_t>(e.Index - x0)]
                                    [static_cast<size_t>(channel)] *
                         e.Weight;
                if (clamp) {
                    // Clamping to 0..0xFF0000 makes bits 16-23 read 0 or 255 instead of wrapping.
                    if (S > 0xFF0000)
                        S = 0xFF0000;
                    else if (S < 0)
                        S = 0;
                }
                // Without the clamp, only the low byte of S >> 16 is kept.
                dest.PixelAddress(x, y)[channel] = static_cast<uint8_t>((S >> 16) & 0xFF);
            }
        }
    }
}
