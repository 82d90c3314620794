/*
 * Averages four image pixels per device pixel. The sample columns and rows for the painted area
 * are computed once per axis. Each output row then reads two source rows at the paired columns and
 * writes the rounded mean of the four bytes per channel.
 */
#include "imaging/KelPixelReduce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Each device pixel samples its span at these two fractions along each axis.
constexpr std::array<double, 2> SampleFractions = {0.25, 0.75};

// For each device coordinate in [from, to) the two image coordinates sampled
// along one axis, relative to sourceLow.
std::vector<int32_t> SamplePositions(int32_t from, int32_t to, int32_t destLow, int32_t destLength,
                                     int32_t sourceLow, int32_t sourceLength) {
    // Example: sourceLength 400 and destLength 100 give scale 4, so device offset 0 samples image
    // offsets floor(1.0) = 1 and floor(3.0) = 3.
    const double scale = static_cast<double>(sourceLength) / destLength;
    std::vector<int32_t> positions;
    positions.reserve(2 * static_cast<size_t>(to - from));
    for (int32_t d = from; d < to; ++d) {
        for (const double fraction : SampleFractions) {
            const auto offset = static_cast<int64_t>(std::floor((d - destLow + fraction) * scale));
            // The clamp keeps a sample inside sourceRect if rounding at the far edge reaches
            // sourceLength.
            positions.push_back(
                sourceLow + static_cast<int32_t>(std::clamp<int64_t>(offset, 0, sourceLength - 1)));
        }
    }
    return positions;
}

} // namespace

bool ReducePixels(const TKelPixels& source, const TRect& sourceRect, const TRect& destRect,
                  TKelPixels& target) {
    TRect inside;
    if (source.PixelFormat != PF_BGR24 || target.PixelFormat != PF_BGR24 || destRect.IsEmpty() ||
        !IntersectRect(inside, sourceRect, source.Bounds()) || inside != sourceRect)
        return false;
    // If destRect misses the target there is nothing to paint, which is not a failure.
    TRect area;
    if (!IntersectRect(area, target.Bounds(), destRect))
        return true;
    const std::vector<int32_t> columns =
        SamplePositions(area.Left, area.Right, destRect.Left, destRect.Width(), sourceRect.Left,
                        sourceRect.Width());
    const std::vector<int32_t> rows =
        SamplePositions(area.Top, area.Bottom, destRect.Top, destRect.Height(), sourceRect.Top,
                        sourceRect.Height());
    // Byte offsets of the sampled columns within a row.
    std::vector<std::ptrdiff_t> offsets(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        offsets[i] = static_cast<std::ptrdiff_t>(columns[i] - source.Left) * 3;
    for (int32_t y = area.Top; y < area.Bottom; ++y) {
        // Rows holds two entries per device row, the upper and lower sample.
        const size_t row = 2 * static_cast<size_t>(y - area.Top);
        const uint8_t* upper = source.PixelAddress(source.Left, rows[row]);
        const uint8_t* lower = source.PixelAddress(source.Left, rows[row + 1]);
        uint8_t* out = target.PixelAddress(area.Left, y);
        // Offsets come in pairs, one pair per device pixel, so i steps by 2 while out steps one
        // BGR pixel.
        for (size_t i = 0; i < offsets.size(); i += 2, out += 3) {
            const uint8_t* a = upper + offsets[i];
            const uint8_t* b = upper + offsets[i + 1];
            const uint8_t* c = lower + offsets[i];
            const uint8_t* d = lower + offsets[i + 1];
            // The +2 rounds to nearest: samples 1, 2, 2 and 2 sum to 7, and (7 + 2) >> 2 gives 2.
            for (int channel = 0; channel < 3; ++channel)
                out[channel] = static_cast<uint8_t>(
                    (a[channel] + b[channel] + c[channel] + d[channel] + 2) >> 2);
        }
    }
    return true;
}
