#include "imaging/KelResampler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

double Sinc(double x) {
    if (x == 0.0)
        return 1.0;
    const double a = static_cast<double>(std::numbers::pi_v<long double> * x);
    return std::sin(a) / a;
}

double TWindowedSincResampler::Filter(double x) const {
    const double ax = std::fabs(x);
    if (ax >= Radius)
        return 0.0;
    return Window(ax) * Sinc(ax);
}

double TLanczosResampler::Window(double x) const {
    return Sinc(x / Radius);
}

namespace {

constexpr long double Int32Max = std::numeric_limits<int32_t>::max();
// Source positions beyond this cannot come from images that fit in memory;
// the limit keeps every tap index inside 64 bits.
constexpr long double PositionLimit = 0x1p62L;

// Rounds to nearest, halves to even (the default rounding mode; rint skips
// nearbyint's costly save of the floating-point state); false when the weight
// needs more than 32 bits or the filter gave no number.
bool RoundWeight(long double value, int32_t& weight) {
    const long double rounded = std::rint(value);
    if (!(std::fabs(rounded) <= Int32Max))
        return false;
    weight = static_cast<int32_t>(rounded);
    return true;
}

// Geometry of one axis. Positions are computed in extended precision and
// kept in double, as the weights are specified.
struct TAxis {
    int32_t SrcLo;
    int32_t SrcHi;
    double Scale;
    double Inverse;
    double Reach; // kernel half-width in source pixels
    bool Down;

    int32_t Clamp(int64_t j) const {
        return static_cast<int32_t>(std::clamp<int64_t>(j, SrcLo, SrcHi - 1));
    }

    // Fills the cluster of the destination pixel whose centre lies at c in
    // source coordinates; false when a weight does not fit 32 bits.
    bool FillCluster(double c, const TPixelResampler& filter, TCluster& cluster) const {
        const long double lo = std::floor(static_cast<long double>(c) - Reach);
        const long double hi = std::ceil(static_cast<long double>(c) + Reach);
        if (!(lo >= -PositionLimit && hi <= PositionLimit))
            return false;
        int64_t sum = 0;
        for (int64_t j = static_cast<int64_t>(lo); j <= static_cast<int64_t>(hi); ++j) {
            const long double offset = static_cast<long double>(c) - j;
            const long double value =
                Down
                    ? Scale *
                          static_cast<long double>(
                              filter.Filter(static_cast<double>(offset * Scale))) *
                          256.0L
                    : static_cast<long double>(filter.Filter(static_cast<double>(offset))) * 256.0L;
            int32_t weight;
            if (!RoundWeight(value, weight))
                return false;
            if (weight != 0) {
                cluster.push_back({Clamp(j), weight});
                sum += weight;
            }
        }
        if (cluster.empty()) {
            // All taps rounded away: take the pixel under the centre, kept
            // inside the source for centres beyond its edge.
            cluster.push_back({Clamp(static_cast<int64_t>(std::floor(c))), 256});
        } else if (sum != 256) {
            TClusterEntry& middle = cluster[(cluster.size() - 1) / 2];
            const int64_t corrected = middle.Weight - (sum - 256);
            if (corrected < std::numeric_limits<int32_t>::min() ||
                corrected > std::numeric_limits<int32_t>::max())
                return false;
            middle.Weight = static_cast<int32_t>(corrected);
        }
        return true;
    }
};

} // namespace

bool BuildMappingTable(int32_t dstLo, int32_t dstHi, int32_t clipLo, int32_t clipHi, int32_t srcLo,
                       int32_t srcHi, const TPixelResampler& filter, TMappingTable& table) {
    table.clear();
    const int64_t srcN = int64_t{srcHi} - srcLo;
    const int64_t dstN = int64_t{dstHi} - dstLo;
    const int64_t n = int64_t{clipHi} - clipLo;
    if (srcN < 0)
        return false;
    if (srcN == 0 || n <= 0)
        return true;
    if (srcN == 1) {
        table.assign(static_cast<size_t>(n), TCluster{{srcLo, 256}});
        return true;
    }
    if (dstN < 0)
        return false;
    if (dstN == 0) {
        // An empty destination span has one meaningful pixel: the middle of
        // the source.
        if (n != 1)
            return false;
        table.assign(1, TCluster{{static_cast<int32_t>((int64_t{srcLo} + srcHi) / 2), 256}});
        return true;
    }

    TAxis axis{srcLo, srcHi, 0.0, 0.0, 0.0, false};
    axis.Scale = static_cast<double>(static_cast<long double>(dstN) / srcN);
    axis.Inverse = static_cast<double>(1.0L / axis.Scale);
    axis.Down = axis.Scale < 1.0;
    const double support = filter.Support();
    axis.Reach =
        axis.Down ? static_cast<double>(static_cast<long double>(axis.Inverse) * support) : support;

    table.resize(static_cast<size_t>(n));
    const long double origin = static_cast<long double>(srcLo) - 0.5L;
    for (int64_t k = 0; k < n; ++k) {
        const long double centre = static_cast<long double>(clipLo + k - dstLo) + 0.5L;
        const double c = static_cast<double>(centre * axis.Inverse + origin);
        if (!axis.FillCluster(c, filter, table[static_cast<size_t>(k)])) {
            table.clear();
            return false;
        }
    }
    return true;
}

uint64_t MappingTableBytes(int64_t clipN, int64_t dstN, int64_t srcN,
                           const TPixelResampler& filter) {
    if (clipN <= 0)
        return 0;
    // Contributors of one destination pixel: the kernel's width in source
    // pixels, widened by the scale when shrinking.
    const double scale = dstN > 0 && srcN > dstN ? static_cast<double>(srcN) / dstN : 1.0;
    const double taps = std::min(2.0 * filter.Support() * scale + 2.0, double(srcN) + 2.0);
    // Per destination pixel: a cluster (vector and heap block with the
    // allocator's overhead), its entries, and the packed copy of the weights
    // with start and count.
    const double perPixel = sizeof(TCluster) + 32.0 + taps * (sizeof(TClusterEntry) + 4.0) + 12.0;
    const double bytes = perPixel * static_cast<double>(clipN);
    return bytes >= 1.8e19 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(bytes);
}
