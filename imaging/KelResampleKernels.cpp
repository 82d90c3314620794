/*
 * Supplies the portable kernel pair. The horizontal kernel turns one or two source rows into
 * 32-bit sums, three per output pixel, via SumColumn. The vertical kernel weighs the filtered rows
 * into output bytes.
 */
#include "imaging/KelResampleKernels.h"

#include <algorithm>

namespace {

void HorizontalPortable(const uint8_t* const rows[2], int32_t* const out[2], int64_t,
                        const TResampleColumns& columns, int32_t from, int32_t to) {
    // The second row is optional; a null entry ends the loop after the first.
    for (int r = 0; r < 2 && rows[r] != nullptr; ++r) {
        int32_t* sums = out[r];
        for (int32_t p = from; p < to; ++p, sums += 3)
            SumColumn(rows[r] + columns.Start[p],
                      columns.Weights.data() + static_cast<size_t>(p) * columns.Taps,
                      columns.Count[p], sums);
    }
}

// Row by row into a block of sums, a loop shape the compiler vectorises.
void VerticalPortable(const int32_t* const* rows, const int32_t* weights, int32_t taps,
                      int32_t count, bool clamp, uint8_t* out) {
    // Sums are built in 256-element stack blocks. The first tap assigns rather than adds, so the
    // block needs no zeroing.
    constexpr int32_t Block = 256;
    int32_t sums[Block];
    for (int32_t e0 = 0; e0 < count; e0 += Block) {
        const int32_t n = std::min(Block, count - e0);
        const int32_t* row = rows[0] + e0;
        for (int32_t e = 0; e < n; ++e)
            sums[e] = row[e] * weights[0];
        for (int32_t t = 1; t < taps; ++t) {
            row = rows[t] + e0;
            const int32_t w = weights[t];
            for (int32_t e = 0; e < n; ++e)
                sums[e] += row[e] * w;
        }
        for (int32_t e = 0; e < n; ++e)
            out[e0 + e] = SumToByte(sums[e], clamp);
    }
}

} // namespace

// Built once on first call; every caller gets the same table.
const TResampleKernels& PortableResampleKernels() {
    static const TResampleKernels kernels{HorizontalPortable, VerticalPortable};
    return kernels;
}
