#include "tools/engine/KelRotationColumns.h"

#include "tools/engine/KelExtendedStepper.h"
#include "tools/engine/KelFilterSampling.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Nearest neighbour: blocks of 8 neighbouring columns (one AVX2 row), all
// blocks of a range of 128 columns 64 rows (one mask word) at a time, so
// that neighbouring blocks read the same source lines and fill the same
// target lines while they are cached.
constexpr int LaneCount = 8;
constexpr int NearestRangeBlocks = 16;
constexpr int NearestChunkRows = 64;
// Rows ahead of the copy that the source is prefetched for: the walk down
// the source is too irregular for the hardware to foresee.
constexpr int PrefetchRows = 16;
// Filtered: blocks of 16 columns, 128 rows at a time.
constexpr int FilterColumns = 16;
constexpr int FilterChunkRows = 128;
constexpr int FilterChunkWords = FilterChunkRows / 64;
// Uncovered output pixels: red, green and blue 127.
constexpr uint8_t Grey = 127;

bool ProcessorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

std::atomic<bool> VectorKernelsOn{ProcessorHasAvx2()};

inline bool Inside(int32_t x, int32_t y, int32_t width, int32_t height) {
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(width) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(height);
}

inline uint64_t LowBits(uint64_t count) {
    return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
}

inline void PutGrey(uint8_t* pixel) {
    pixel[0] = pixel[1] = pixel[2] = Grey;
}

// The smallest index in [0, count) where a false-then-true predicate holds;
// count when it never does.
template <class TPredicate> uint64_t FirstIndex(uint64_t count, TPredicate holds) {
    uint64_t low = 0;
    uint64_t high = count;
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// The indices [first, last) of a run's first count values whose rounded
// position lies in [0, size); the positions are monotonic within a run.
void InsideIndices(const TKelExtendedStepper& stepper, uint64_t count, int32_t size,
                   uint64_t& first, uint64_t& last) {
    if (stepper.RoundedAt(0) <= stepper.RoundedAt(count - 1)) {
        first = FirstIndex(count, [&](uint64_t i) { return stepper.RoundedAt(i) >= 0; });
        last = FirstIndex(count, [&](uint64_t i) { return stepper.RoundedAt(i) >= size; });
    } else {
        first = FirstIndex(count, [&](uint64_t i) { return stepper.RoundedAt(i) < size; });
        last = FirstIndex(count, [&](uint64_t i) { return stepper.RoundedAt(i) < 0; });
    }
}

// The copy segments of a lane block: source offsets (bytes) that advance per
// row by Whole plus the carries out of two fractions (TKelRoundedRun per
// coordinate), lanes side by side.
struct TCopyWalks {
    alignas(32) int64_t Offset[LaneCount] = {};
    alignas(32) int64_t Whole[LaneCount] = {};
    alignas(32) uint64_t FractionX[LaneCount] = {};
    alignas(32) uint64_t FractionY[LaneCount] = {};
    alignas(32) uint64_t StepX[LaneCount] = {};
    alignas(32) uint64_t StepY[LaneCount] = {};

    // The mean advance per row of lane k, in bytes.
    ptrdiff_t Advance(int k, ptrdiff_t stride) const {
        const double carries =
            3.0 * static_cast<double>(StepX[k]) + static_cast<double>(stride) * StepY[k];
        return Whole[k] + static_cast<ptrdiff_t>(std::ldexp(carries, -64));
    }
};

void CopyRowsScalar(TCopyWalks& walks, int k, const TKelPixels& source, uint8_t* target,
                    ptrdiff_t targetStride, uint64_t rows) {
    const uint64_t stepX = walks.StepX[k];
    const uint64_t stepY = walks.StepY[k];
    const int64_t whole = walks.Whole[k];
    int64_t offset = walks.Offset[k];
    uint64_t fx = walks.FractionX[k];
    uint64_t fy = walks.FractionY[k];
    for (uint64_t i = 0; i < rows; ++i, target += targetStride) {
        std::memcpy(target, source.Bits + offset, 3);
        fx += stepX;
        fy += stepY;
        offset += whole + (fx < stepX ? 3 : 0) + (fy < stepY ? source.Stride : 0);
    }
    walks.Offset[k] = offset;
    walks.FractionX[k] = fx;
    walks.FractionY[k] = fy;
}

__attribute__((target("avx2"))) inline __m256i Load(const void* p) {
    return _mm256_load_si256(static_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store(void* p, __m256i v) {
    _mm256_store_si256(static_cast<__m256i*>(p), v);
}

// Copies rows of 8 lanes that are all in copy segments: 4-byte reads of the
// 8 source pixels packed to the 24 bytes of the target row, then every
// lane's offset advanced by its carries, all lanes at once.
__attribute__((target("avx2"))) void CopyRowsVector(TCopyWalks& walks, const TKelPixels& source,
                                                    uint8_t* target, ptrdiff_t targetStride,
                                                    uint64_t rows) {
    const __m256i sign = _mm256_set1_epi64x(INT64_MIN);
    const __m256i three = _mm256_set1_epi64x(3);
    const __m256i stride = _mm256_set1_epi64x(source.Stride);
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i stepX[2] = {Load(walks.StepX), Load(walks.StepX + 4)};
    const __m256i stepY[2] = {Load(walks.StepY), Load(walks.StepY + 4)};
    const __m256i whole[2] = {Load(walks.Whole), Load(walks.Whole + 4)};
    // Unsigned a < b as signed (a ^ sign) < (b ^ sign).
    const __m256i limitX[2] = {_mm256_xor_si256(stepX[0], sign), _mm256_xor_si256(stepX[1], sign)};
    const __m256i limitY[2] = {_mm256_xor_si256(stepY[0], sign), _mm256_xor_si256(stepY[1], sign)};
    __m256i offset[2] = {Load(walks.Offset), Load(walks.Offset + 4)};
    __m256i fractionX[2] = {Load(walks.FractionX), Load(walks.FractionX + 4)};
    __m256i fractionY[2] = {Load(walks.FractionY), Load(walks.FractionY + 4)};
    // The source lines the outer lanes will read some rows on; the walk
    // down the source is too irregular for the hardware to foresee.
    const ptrdiff_t ahead0 = PrefetchRows * walks.Advance(0, source.Stride);
    const ptrdiff_t ahead7 = PrefetchRows * walks.Advance(7, source.Stride);
    // Prefetch addresses may lie outside the image: integer arithmetic.
    const auto base = reinterpret_cast<uintptr_t>(source.Bits);
    alignas(32) int64_t at[LaneCount];
    for (uint64_t row = 0; row < rows; ++row, target += targetStride) {
        Store(at, offset[0]);
        Store(at + 4, offset[1]);
        _mm_prefetch(reinterpret_cast<const char*>(base + static_cast<uintptr_t>(at[0] + ahead0)),
                     _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(base + static_cast<uintptr_t>(at[7] + ahead7)),
                     _MM_HINT_T0);
        int32_t pixels[LaneCount];
        for (int k = 0; k < LaneCount; ++k)
            std::memcpy(&pixels[k], source.Bits + at[k], 4);
        const __m128i a =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), pack);
        const __m128i b =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4)), pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target),
                         _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + 16), _mm_srli_si128(b, 4));

        for (int h = 0; h < 2; ++h) {
            fractionX[h] = _mm256_add_epi64(fractionX[h], stepX[h]);
            fractionY[h] = _mm256_add_epi64(fractionY[h], stepY[h]);
            const __m256i carryX =
                _mm256_cmpgt_epi64(limitX[h], _mm256_xor_si256(fractionX[h], sign));
            const __m256i carryY =
                _mm256_cmpgt_epi64(limitY[h], _mm256_xor_si256(fractionY[h], sign));
            offset[h] = _mm256_add_epi64(_mm256_add_epi64(offset[h], whole[h]),
                                         _mm256_add_epi64(_mm256_and_si256(carryX, three),
                                                          _mm256_and_si256(carryY, stride)));
        }
    }
    for (int h = 0; h < 2; ++h) {
        Store(walks.Offset + 4 * h, offset[h]);
        Store(walks.FractionX + 4 * h, fractionX[h]);
        Store(walks.FractionY + 4 * h, fractionY[h]);
    }
}

} // namespace

// Per column of a lane block: the walk along the column and the current
// segment, a run of rows that are either all uncovered (grey) or all copied.
struct TKelRotationColumns::TLanes {
    int First = 0;
    int Count = 0;
    int Row = 0;
    TKelExtendedStepper X[LaneCount];
    TKelExtendedStepper Y[LaneCount];
    TCopyWalks Walks;
    uint64_t Remaining[LaneCount] = {};
    bool Grey[LaneCount] = {};
    // A 4-byte read at any source offset of the segment stays inside the
    // image: it never reaches the last pixel.
    bool Wide[LaneCount] = {};
    uint64_t Outside[LaneCount] = {};
};

struct TKelRotationColumns::TColumnWalk {
    TKelExtendedStepper X;
    TKelExtendedStepper Y;
};

// Rows of a chunk of one column: the rounded source position and the source
// position as doubles.
struct TKelRotationColumns::TPositions {
    int32_t RoundedX[FilterChunkRows];
    int32_t RoundedY[FilterChunkRows];
    double X[FilterChunkRows];
    double Y[FilterChunkRows];
};

TKelRotationColumns::TKelRotationColumns(const TKelPixels& source, TKelPixels& target,
                                         TKelOutsideMask& mask,
                                         const TKelRotationGeometry& geometry, int filterIndex)
    : Source(source), Target(target), Mask(mask), Geometry(geometry), Filter(nullptr) {
    if (filterIndex > 0 && filterIndex < static_cast<int>(ResampleFilters.size()))
        Filter = &ResampleFilters[static_cast<size_t>(filterIndex)];
}

void TKelRotationColumns::SetVectorKernels(bool enabled) {
    VectorKernelsOn = enabled && ProcessorHasAvx2();
}

bool TKelRotationColumns::VectorKernels() {
    return VectorKernelsOn;
}

void TKelRotationColumns::Render(int first, int last) const {
    if (Filter == nullptr)
        RenderNearest(first, last);
    else
        RenderFiltered(first, last);
}

void TKelRotationColumns::StartWalk(TKelExtendedStepper& x, TKelExtendedStepper& y,
                                    int column) const {
    // The position starts at the mapped top end and advances by a constant
    // step per row, accumulated by addition.
    const int height = Target.Height;
    const long double rowSteps = std::max(height - 1, 1);
    long double x0, y0, x1, y1;
    Geometry.MapToSource(column, 0, x0, y0);
    Geometry.MapToSource(column, height - 1, x1, y1);
    x.Start(x0, (x1 - x0) / rowSteps);
    y.Start(y0, (y1 - y0) / rowSteps);
}

void TKelRotationColumns::RenderNearest(int first, int last) const {
    std::array<TLanes, NearestRangeBlocks> blocks;
    for (int rangeFirst = first; rangeFirst < last; rangeFirst += NearestRangeBlocks * LaneCount) {
        const int rangeLast = std::min(last, rangeFirst + NearestRangeBlocks * LaneCount);
        const int count = (rangeLast - rangeFirst + LaneCount - 1) / LaneCount;
        for (int block = 0; block < count; ++block) {
            TLanes& lanes = blocks[static_cast<size_t>(block)];
            lanes.First = rangeFirst + block * LaneCount;
            lanes.Count = std::min(rangeLast - lanes.First, LaneCount);
            for (int k = 0; k < lanes.Count; ++k) {
                StartWalk(lanes.X[k], lanes.Y[k], lanes.First + k);
                lanes.Remaining[k] = 0;
            }
        }
        for (int firstRow = 0; firstRow < Target.Height; firstRow += NearestChunkRows)
            for (int block = 0; block < count; ++block)
                NearestChunk(blocks[static_cast<size_t>(block)], firstRow,
                             std::min(NearestChunkRows, Target.Height - firstRow));
    }
}

void TKelRotationColumns::NearestChunk(TLanes& lanes, int firstRow, int rows) const {
    const bool vector = VectorKernelsOn && lanes.Count == LaneCount;
    uint8_t* target = Target.PixelAddress(Target.Left + lanes.First, Target.Top + firstRow);
    for (int k = 0; k < lanes.Count; ++k)
        lanes.Outside[k] = 0;
    for (int row = 0; row < rows;) {
        lanes.Row = firstRow + row;
        uint64_t n = static_cast<uint64_t>(rows - row);
        bool together = vector;
        bool allGrey = lanes.Count == LaneCount;
        for (int k = 0; k < lanes.Count; ++k) {
            if (lanes.Remaining[k] == 0)
                StartSegment(lanes, k);
            n = std::min(n, lanes.Remaining[k]);
            together = together && !lanes.Grey[k] && lanes.Wide[k];
            allGrey = allGrey && lanes.Grey[k];
        }
        uint8_t* rowTarget = target + static_cast<ptrdiff_t>(row) * Target.Stride;
        if (together) {
            CopyRowsVector(lanes.Walks, Source, rowTarget, Target.Stride, n);
        } else if (allGrey) {
            // The corners: whole rows of the block at once.
            uint8_t* pixel = rowTarget;
            for (uint64_t i = 0; i < n; ++i, pixel += Target.Stride)
                std::memset(pixel, Grey, LaneCount * 3);
            for (int k = 0; k < LaneCount; ++k)
                lanes.Outside[k] |= LowBits(n) << row;
        } else {
            for (int k = 0; k < lanes.Count; ++k) {
                if (!lanes.Grey[k]) {
                    CopyRowsScalar(lanes.Walks, k, Source, rowTarget + k * 3, Target.Stride, n);
                    continue;
                }
                uint8_t* pixel = rowTarget + k * 3;
                for (uint64_t i = 0; i < n; ++i, pixel += Target.Stride)
                    PutGrey(pixel);
                lanes.Outside[k] |= LowBits(n) << row;
            }
        }
        for (int k = 0; k < lanes.Count; ++k)
            lanes.Remaining[k] -= n;
        row += static_cast<int>(n);
    }
    for (int k = 0; k < lanes.Count; ++k)
        Mask.ColumnWords(lanes.First + k)[firstRow / 64] = lanes.Outside[k];
}

// The next segment of lane k from row lanes.Row on.
void TKelRotationColumns::StartSegment(TLanes& lanes, int k) const {
    TKelExtendedStepper& sx = lanes.X[k];
    TKelExtendedStepper& sy = lanes.Y[k];
    TCopyWalks& walks = lanes.Walks;
    const int32_t width = Source.Width;
    const int32_t height = Source.Height;
    uint64_t n = std::min(
        {sx.RunLength(), sy.RunLength(), static_cast<uint64_t>(Target.Height - lanes.Row)});
    const int32_t x0 = sx.RoundedAt(0);
    const int32_t y0 = sy.RoundedAt(0);
    const int32_t x1 = sx.RoundedAt(n - 1);
    const int32_t y1 = sy.RoundedAt(n - 1);

    // Rows of the run whose position is inside: an interval, as both
    // coordinates move monotonically.
    uint64_t first = 0;
    uint64_t last = n;
    if (!Inside(x0, y0, width, height) || !Inside(x1, y1, width, height)) {
        uint64_t firstX, lastX, firstY, lastY;
        InsideIndices(sx, n, width, firstX, lastX);
        InsideIndices(sy, n, height, firstY, lastY);
        first = std::max(firstX, firstY);
        last = std::min(lastX, lastY);
    }

    lanes.Grey[k] = first >= last || first > 0;
    if (lanes.Grey[k]) {
        if (first < last)
            n = first;
    } else {
        const TKelRoundedRun rx = sx.RoundedRun();
        const TKelRoundedRun ry = sy.RoundedRun();
        n = std::min({last, rx.Length, ry.Length});
        if (n == 0) {
            // A position halfway between pixels: one row on its own.
            n = 1;
            walks.Whole[k] = 0;
            walks.StepX[k] = walks.StepY[k] = 0;
        } else {
            walks.Whole[k] =
                static_cast<int64_t>(ry.Whole) * Source.Stride + static_cast<int64_t>(rx.Whole) * 3;
            walks.FractionX[k] = rx.Fraction;
            walks.FractionY[k] = ry.Fraction;
            walks.StepX[k] = rx.FractionStep;
            walks.StepY[k] = ry.FractionStep;
        }
        walks.Offset[k] = static_cast<int64_t>(y0) * Source.Stride + static_cast<int64_t>(x0) * 3;
        // The segment's positions lie between the run's ends.
        lanes.Wide[k] = std::max(y0, y1) < height - 1 || std::max(x0, x1) < width - 1;
    }
    sx.Advance(n);
    sy.Advance(n);
    lanes.Remaining[k] = n;
}

void TKelRotationColumns::RenderFiltered(int first, int last) const {
    const bool hermite = Filter == &ResampleFilters[HermiteFilterIndex];
    std::array<TColumnWalk, FilterColumns> walks;
    for (int block = first; block < last; block += FilterColumns) {
        const int blockEnd = std::min(last, block + FilterColumns);
        for (int column = block; column < blockEnd; ++column)
            StartWalk(walks[static_cast<size_t>(column - block)].X,
                      walks[static_cast<size_t>(column - block)].Y, column);
        for (int firstRow = 0; firstRow < Target.Height; firstRow += FilterChunkRows) {
            const int rows = std::min(FilterChunkRows, Target.Height - firstRow);
            for (int column = block; column < blockEnd; ++column) {
                TColumnWalk& walk = walks[static_cast<size_t>(column - block)];
                TPositions positions;
                walk.X.NextRoundedAndDouble(positions.RoundedX, positions.X, rows);
                walk.Y.NextRoundedAndDouble(positions.RoundedY, positions.Y, rows);
                uint64_t outside[FilterChunkWords] = {};
                if (hermite)
                    HermiteChunk(positions, column, firstRow, rows, outside);
                else
                    FilteredChunk(positions, column, firstRow, rows, outside);
                std::memcpy(Mask.ColumnWords(column) + firstRow / 64, outside,
                            static_cast<size_t>((rows + 63) / 64) * sizeof(uint64_t));
            }
        }
    }
}

void TKelRotationColumns::FilteredChunk(const TPositions& positions, int column, int firstRow,
                                        int rows, uint64_t* outside) const {
    uint8_t* pixel = Target.PixelAddress(Target.Left + column, Target.Top + firstRow);
    for (int i = 0; i < rows; ++i, pixel += Target.Stride) {
        if (Inside(positions.RoundedX[i], positions.RoundedY[i], Source.Width, Source.Height)) {
            SampleFiltered(Source, *Filter, positions.X[i], positions.Y[i], pixel);
        } else {
            PutGrey(pixel);
            outside[i >> 6] |= uint64_t{1} << (i & 63);
        }
    }
}

void TKelRotationColumns::HermiteChunk(const TPositions& positions, int column, int firstRow,
                                       int rows, uint64_t* outside) const {
    const int32_t* rx = positions.RoundedX;
    const int32_t* ry = positions.RoundedY;
    const double* sx = positions.X;
    const double* sy = positions.Y;
    // The 2 x 2 pixels from floor(s), which is within half a pixel of the
    // rounded position; whether they lie inside, and whether they may be
    // read four bytes at a time (not reaching the last source pixel).
    const int32_t width = Source.Width;
    const int32_t height = Source.Height;
    int32_t left[FilterChunkRows], top[FilterChunkRows];
    bool interior[FilterChunkRows], wide[FilterChunkRows];
    for (int i = 0; i < rows; ++i) {
        left[i] = rx[i] - (sx[i] < rx[i] ? 1 : 0);
        top[i] = ry[i] - (sy[i] < ry[i] ? 1 : 0);
        interior[i] = static_cast<uint32_t>(left[i]) < static_cast<uint32_t>(width - 1) &&
                      static_cast<uint32_t>(top[i]) < static_cast<uint32_t>(height - 1);
        wide[i] = interior[i] && (left[i] < width - 2 || top[i] < height - 2);
    }
    const bool vector = VectorKernelsOn;
    uint8_t* pixel = Target.PixelAddress(Target.Left + column, Target.Top + firstRow);
    for (int i = 0; i < rows;) {
        if (vector && i + 4 <= rows && wide[i] && wide[i + 1] && wide[i + 2] && wide[i + 3]) {
            SampleHermiteFour(Source, left + i, top + i, sx + i, sy + i, pixel, Target.Stride);
            i += 4;
            pixel += 4 * Target.Stride;
            continue;
        }
        if (!Inside(rx[i], ry[i], width, height)) {
            PutGrey(pixel);
            outside[i >> 6] |= uint64_t{1} << (i & 63);
        } else if (interior[i]) {
            SampleHermiteInside(Source, left[i], top[i], sx[i], sy[i], pixel);
        } else {
            SampleFiltered(Source, *Filter, sx[i], sy[i], pixel);
        }
        ++i;
        pixel += Target.Stride;
    }
}
