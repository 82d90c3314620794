// AVX2 row kernels, compiled for AVX2 function by function and chosen at run
// time, so the program still runs on any x86-64.
#include "imaging/KelResampleKernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

namespace {

// Four taps of one column: lane 0 gets pixels 0 and 1, lane 1 pixels 2 and
// 3, as 16-bit (b0, b1, g0, g1, r0, r1, 0, 0), so that one multiply-add by
// (w0, w1, w0, w1, w0, w1, 0, 0 | w2, w3, ...) sums two taps per channel.
__attribute__((target("avx2"))) inline __m256i FourTaps(const uint8_t* window, __m256i pairs) {
    const __m256i order =
        _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1, //
                         6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    return _mm256_madd_epi16(_mm256_shuffle_epi8(_mm256_broadcastsi128_si256(bytes), order), pairs);
}

// The three sums of a column and a zero land in out[0..3]; out[3] is the
// next column's first sum or the row's spare element.
__attribute__((target("avx2"))) inline void StoreColumn(__m256i sums, int32_t* out) {
    const __m128i total =
        _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), total);
}

// Two rows at once share the weights.
template <bool Pair>
__attribute__((target("avx2"))) void
HorizontalAvx2T(const uint8_t* rowA, const uint8_t* rowB, int32_t* outA, int32_t* outB,
                int64_t readable, const TResampleColumns& columns, int32_t from, int32_t to) {
    const __m256i weightOrder =
        _mm256_setr_epi8(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, -1, -1, -1, -1, //
                         4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, -1, -1, -1, -1);
    const int32_t taps = columns.Taps;
    // The last 16-byte load of a window ends this far after its start.
    const int64_t reach = 3 * int64_t{taps} + 4;
    for (int32_t p = from; p < to; ++p) {
        const size_t at = 3 * static_cast<size_t>(p - from);
        const int32_t start = columns.Start[p];
        const int16_t* weights = columns.Weights.data() + static_cast<size_t>(p) * taps;
        if (start + reach > readable) {
            SumColumn(rowA + start, weights, columns.Count[p], outA + at);
            if constexpr (Pair)
                SumColumn(rowB + start, weights, columns.Count[p], outB + at);
            continue;
        }
        __m256i sumsA = _mm256_setzero_si256(), sumsB = sumsA;
        for (int32_t t = 0; t < taps; t += 4) {
            int64_t four;
            std::memcpy(&four, weights + t, sizeof four);
            const __m256i pairs = _mm256_shuffle_epi8(_mm256_set1_epi64x(four), weightOrder);
            sumsA = _mm256_add_epi32(sumsA, FourTaps(rowA + start + 3 * t, pairs));
            if constexpr (Pair)
                sumsB = _mm256_add_epi32(sumsB, FourTaps(rowB + start + 3 * t, pairs));
        }
        StoreColumn(sumsA, outA + at);
        if constexpr (Pair)
            StoreColumn(sumsB, outB + at);
    }
}

void HorizontalAvx2(const uint8_t* const rows[2], int32_t* const out[2], int64_t readable,
                    const TResampleColumns& columns, int32_t from, int32_t to) {
    if (rows[1] != nullptr)
        HorizontalAvx2T<true>(rows[0], rows[1], out[0], out[1], readable, columns, from, to);
    else
        HorizontalAvx2T<false>(rows[0], nullptr, out[0], nullptr, readable, columns, from, to);
}

__attribute__((target("avx2"))) inline __m256i ShiftSums(__m256i sums, bool clamp) {
    // Signed saturation in the packs below does the clamping to 0..255.
    if (clamp)
        return _mm256_srai_epi32(sums, 16);
    return _mm256_and_si256(_mm256_srli_epi32(sums, 16), _mm256_set1_epi32(0xFF));
}

__attribute__((target("avx2"))) void VerticalAvx2(const int32_t* const* rows,
                                                  const int32_t* weights, int32_t taps,
                                                  int32_t count, bool clamp, uint8_t* out) {
    // Undoes the lane interleaving of the two packs.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int32_t e = 0;
    for (; e + 32 <= count; e += 32) {
        __m256i s0 = _mm256_setzero_si256(), s1 = s0, s2 = s0, s3 = s0;
        for (int32_t t = 0; t < taps; ++t) {
            const __m256i w = _mm256_set1_epi32(weights[t]);
            const __m256i* row = reinterpret_cast<const __m256i*>(rows[t] + e);
            s0 = _mm256_add_epi32(s0, _mm256_mullo_epi32(_mm256_loadu_si256(row), w));
            s1 = _mm256_add_epi32(s1, _mm256_mullo_epi32(_mm256_loadu_si256(row + 1), w));
            s2 = _mm256_add_epi32(s2, _mm256_mullo_epi32(_mm256_loadu_si256(row + 2), w));
            s3 = _mm256_add_epi32(s3, _mm256_mullo_epi32(_mm256_loadu_si256(row + 3), w));
        }
        const __m256i low = _mm256_packs_epi32(ShiftSums(s0, clamp), ShiftSums(s1, clamp));
        const __m256i high = _mm256_packs_epi32(ShiftSums(s2, clamp), ShiftSums(s3, clamp));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + e), bytes);
    }
    for (; e + 8 <= count; e += 8) {
        __m256i s = _mm256_setzero_si256();
        for (int32_t t = 0; t < taps; ++t)
            s = _mm256_add_epi32(
                s, _mm256_mullo_epi32(
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t] + e)),
                       _mm256_set1_epi32(weights[t])));
        const __m256i words = _mm256_packs_epi32(ShiftSums(s, clamp), ShiftSums(s, clamp));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + e), _mm256_castsi256_si128(bytes));
    }
    for (; e < count; ++e)
        out[e] = SumElement(rows, weights, taps, e, clamp);
}

} // namespace

const TResampleKernels* Avx2ResampleKernels() {
    static const TResampleKernels kernels{HorizontalAvx2, VerticalAvx2};
    return __builtin_cpu_supports("avx2") ? &kernels : nullptr;
}

#else

const TResampleKernels* Avx2ResampleKernels() {
    return nullptr;
}

#endif
