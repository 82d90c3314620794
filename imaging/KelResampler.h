// Separable windowed-sinc resampling in fixed point: the filter classes, the
// per-axis mapping tables and the two-pass resampler over 24-bit pixels.
#pragma once

#include "core/KelTypes.h"

#include <cstdint>
#include <vector>

class TKelPixels;

// One contributor to a destination pixel along one axis.
struct TClusterEntry {
    int32_t Index;  // absolute source coordinate
    int32_t Weight; // fixed point, 256 = 1.0
    bool operator==(const TClusterEntry&) const = default;
};

// The contributors of one destination pixel; the weights add up to 256 and
// the indices never decrease.
using TCluster = std::vector<TClusterEntry>;
// One cluster per destination coordinate of the clipped range: entry k
// belongs to coordinate ClipLo + k. Empty: nothing to do.
using TMappingTable = std::vector<TCluster>;

class TPixelResampler {
public:
    virtual ~TPixelResampler() = default;
    // True when the filter overshoots, so sums must be clamped to 0..255.
    virtual bool NeedsClamping() const { return false; }
    virtual double Filter(double x) const = 0;
    // Half-width of the kernel in source pixels.
    virtual double Support() const = 0;
};

class TWindowedSincResampler : public TPixelResampler {
public:
    bool NeedsClamping() const override { return true; }
    double Filter(double x) const override;
    double Support() const override { return Radius; }
    virtual double Window(double x) const = 0;

protected:
    double Radius = 3.0;
};

// Three lobes: sinc(x) * sinc(x / 3) for |x| < 3.
class TLanczosResampler : public TWindowedSincResampler {
public:
    double Window(double x) const override;
};

// sin(pi x) / (pi x), 1 at 0.
double Sinc(double x);

// Maps the destination span [dstLo, dstHi) onto the source span
// [srcLo, srcHi) and fills one cluster for each destination coordinate of
// [clipLo, clipHi); taps beyond the source edge reuse the edge pixel. False
// (and an empty table) when the spans are inconsistent (a reversed span, an
// empty destination span with a clip range other than one pixel) or the
// weights or positions are out of range (beyond 32 and 62 bits).
bool BuildMappingTable(int32_t dstLo, int32_t dstHi, int32_t clipLo, int32_t clipHi, int32_t srcLo,
                       int32_t srcHi, const TPixelResampler& filter, TMappingTable& table);

// Bytes the mapping tables of one axis take at the most while they are
// built and packed: clipN destination coordinates of a span of dstN mapped
// onto srcN source coordinates.
uint64_t MappingTableBytes(int64_t clipN, int64_t dstN, int64_t srcN,
                           const TPixelResampler& filter);

struct TResampleOptions {
    // Threads sharing the destination rows; 0: one per processor for images
    // big enough to pay for them.
    int ThreadCount = 0;
    // False keeps to the portable row kernels even where vector ones run.
    bool UseSimd = true;
};

// Scales sourceRect of source onto destRect of dest (both 3 bytes per pixel,
// B, G, R), writing only the destination pixels inside clipRect and dest's
// bounds. True when done or when there is nothing to do; false, with dest
// untouched, when the pixels are not 24-bit, sourceRect reaches outside
// source, the tables cannot be built (their weights could overflow the
// 32-bit sums, or they need more memory than there is).
bool Resample(TKelPixels& dest, const TRect& destRect, const TRect& clipRect,
              const TKelPixels& source, const TRect& sourceRect, const TPixelResampler& filter,
              const TResampleOptions& options = {});
