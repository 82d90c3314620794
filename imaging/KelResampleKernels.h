// Row kernels of the resampler and the packed weights they read. Every
// kernel set computes the same exact integer sums, so all of them write the
// same bytes; they differ only in speed.
#pragma once

#include <cstdint>
#include <vector>

// Horizontal weights of the destination columns, dense over each column's
// window of source pixels (duplicate clamped indices merged, gaps zero) and
// zero-padded to Taps, a multiple of 4.
struct TResampleColumns {
    int32_t Taps = 0;
    std::vector<int32_t> Start;   // byte offset of the window's first pixel from the row base
    std::vector<int32_t> Count;   // source pixels in the window
    std::vector<int16_t> Weights; // Taps per column
};

struct TResampleKernels {
    // Filters columns [from, to) of one or two source rows (rows[1] nullptr:
    // one) into three sums per column (B, G, R, weighted 256). readable:
    // bytes of pixels from a row's base to the end of that source row. Each
    // out row holds one spare element after its last sum.
    void (*Horizontal)(const uint8_t* const rows[2], int32_t* const out[2], int64_t readable,
                       const TResampleColumns& columns, int32_t from, int32_t to);
    // Weighs count elements of taps rows of horizontal sums into bytes: the
    // total (weighted 65536) shifted right by 16, clamped to 0..255 or, without
    // clamp, only its bits 16-23.
    void (*Vertical)(const int32_t* const* rows, const int32_t* weights, int32_t taps,
                     int32_t count, bool clamp, uint8_t* out);
};

// Plain code for any processor.
const TResampleKernels& PortableResampleKernels();
// AVX2 kernels; nullptr when the processor lacks AVX2.
const TResampleKernels* Avx2ResampleKernels();

inline uint8_t SumToByte(int32_t sum, bool clamp) {
    if (clamp)
        return sum < 0 ? 0 : sum > 0xFF0000 ? 255 : static_cast<uint8_t>(sum >> 16);
    return static_cast<uint8_t>(sum >> 16);
}

// The three channel sums of one column's window.
inline void SumColumn(const uint8_t* window, const int16_t* weights, int32_t count, int32_t* out) {
    int32_t b = 0, g = 0, r = 0;
    for (int32_t t = 0; t < count; ++t, window += 3) {
        b += window[0] * weights[t];
        g += window[1] * weights[t];
        r += window[2] * weights[t];
    }
    out[0] = b;
    out[1] = g;
    out[2] = r;
}

inline uint8_t SumElement(const int32_t* const* rows, const int32_t* weights, int32_t taps,
                          int32_t e, bool clamp) {
    int32_t sum = 0;
    for (int32_t t = 0; t < taps; ++t)
        sum += rows[t][e] * weights[t];
    return SumToByte(sum, clamp);
}
