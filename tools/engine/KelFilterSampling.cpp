#include "tools/engine/KelFilterSampling.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Round to nearest, halves to even, into 0-255.
inline uint8_t ToByte(long double value) {
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return static_cast<uint8_t>(std::lrint(value));
}

// Each channel is its sum times 1 / total, both steps in extended precision.
void StoreWeighted(const double* sums, long double total, uint8_t* pixel) {
    if (total != 0) {
        const long double factor = 1.0L / total;
        for (int c = 0; c < 3; ++c)
            pixel[c] = ToByte(sums[c] * factor);
    } else {
        for (int c = 0; c < 3; ++c)
            pixel[c] = ToByte(sums[c]);
    }
}

constexpr std::array<double, 256> ByteValues = [] {
    std::array<double, 256> values{};
    for (int i = 0; i < 256; ++i)
        values[static_cast<size_t>(i)] = i;
    return values;
}();

// HermiteKernel of two distances without branches: the polynomial where
// t < 1, else +0; the same IEEE operations in the same order.
inline __m128d HermitePair(__m128d t) {
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d twoTMinus3 = _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(2.0), t), _mm_set1_pd(3.0));
    const __m128d cubic = _mm_add_pd(_mm_mul_pd(twoTMinus3, _mm_mul_pd(t, t)), one);
    return _mm_and_pd(_mm_cmplt_pd(t, one), cubic);
}

__attribute__((target("avx2"))) inline __m256d HermiteQuad(__m256d t) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d twoTMinus3 =
        _mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), t), _mm256_set1_pd(3.0));
    const __m256d cubic = _mm256_add_pd(_mm256_mul_pd(twoTMinus3, _mm256_mul_pd(t, t)), one);
    return _mm256_and_pd(_mm256_cmp_pd(t, one, _CMP_LT_OQ), cubic);
}

// The extended-precision total and the two steps after it are slow. With
// non-negative weights and sums below 256 times the total, an all-double
// estimate of a channel is off from the exact value by less than 2^-42, so
// an estimate farther than this from halfway rounds to the same integer.
constexpr double HalfwayMargin = 0x1p-30;

} // namespace

void SampleFiltered(const TKelPixels& source, const TKelResampleFilter& filter, double sx,
                    double sy, uint8_t* pixel) {
    // Window bounds in double first: a far-away position must not overflow int.
    const double left = std::max(0.0, std::floor(sx - filter.Radius));
    const double right = std::min(source.Width - 1.0, std::ceil(sx + filter.Radius));
    const double top = std::max(0.0, std::floor(sy - filter.Radius));
    const double bottom = std::min(source.Height - 1.0, std::ceil(sy + filter.Radius));
    double sums[3] = {0.0, 0.0, 0.0};
    long double total = 0;
    if (left <= right && top <= bottom) {
        for (int x = static_cast<int>(left); x <= static_cast<int>(right); ++x) {
            const double dx = sx - x;
            for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y) {
                const double dy = sy - y;
                const double weight = filter.Kernel(std::sqrt(dx * dx + dy * dy));
                const uint8_t* p = source.Bits + static_cast<ptrdiff_t>(y) * source.Stride + x * 3;
                for (int c = 0; c < 3; ++c)
                    sums[c] = sums[c] + weight * p[c];
                total += weight;
            }
        }
    }
    StoreWeighted(sums, total, pixel);
}

void SampleHermite(const TKelPixels& source, double sx, double sy, uint8_t* pixel) {
    const double left = std::floor(sx);
    const double top = std::floor(sy);
    if (left >= 0 && top >= 0 && left + 1 < source.Width && top + 1 < source.Height)
        SampleHermiteInside(source, static_cast<int32_t>(left), static_cast<int32_t>(top), sx, sy,
                            pixel);
    else
        SampleFiltered(source, ResampleFilters[HermiteFilterIndex], sx, sy, pixel);
}

// The Hermite kernel is zero from distance 1 on, so of the window only the
// 2 x 2 pixels around the position can weigh; the others would add exact
// zeros. Same order and arithmetic as SampleFiltered, so the same sums.
void SampleHermiteInside(const TKelPixels& source, int32_t left, int32_t top, double sx, double sy,
                         uint8_t* pixel) {
    // The four distances as two pairs: rows top and top + 1 of column left,
    // then of column left + 1.
    const __m128d dy = _mm_set_pd(sy - (top + 1), sy - top);
    const __m128d dy2 = _mm_mul_pd(dy, dy);
    const double dx0 = sx - left;
    const double dx1 = sx - (left + 1);
    double w[4];
    _mm_storeu_pd(w, HermitePair(_mm_sqrt_pd(_mm_add_pd(_mm_set1_pd(dx0 * dx0), dy2))));
    _mm_storeu_pd(w + 2, HermitePair(_mm_sqrt_pd(_mm_add_pd(_mm_set1_pd(dx1 * dx1), dy2))));
    const uint8_t* p00 = source.Bits + static_cast<ptrdiff_t>(top) * source.Stride + left * 3;
    const uint8_t* p01 = p00 + source.Stride;
    const uint8_t* p10 = p00 + 3;
    const uint8_t* p11 = p01 + 3;
    double sums[3];
    for (int c = 0; c < 3; ++c)
        sums[c] = w[0] * ByteValues[p00[c]] + w[1] * ByteValues[p01[c]] +
                  w[2] * ByteValues[p10[c]] + w[3] * ByteValues[p11[c]];

    const double totalEstimate = ((w[0] + w[1]) + w[2]) + w[3];
    if (totalEstimate > 0 && w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && w[3] >= 0) {
        const double inverse = 1.0 / totalEstimate;
        int values[3];
        bool settled = true;
        for (int c = 0; c < 3; ++c) {
            const double value = sums[c] * inverse;
            const int whole = static_cast<int>(value);
            const double fraction = value - whole;
            settled = settled && std::fabs(fraction - 0.5) > HalfwayMargin;
            values[c] = whole + (fraction > 0.5 ? 1 : 0);
        }
        if (settled) {
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<uint8_t>(std::min(values[c], 255));
            return;
        }
    }
    long double total = w[0];
    total += w[1];
    total += w[2];
    total += w[3];
    StoreWeighted(sums, total, pixel);
}

// One pixel per lane, the same IEEE operations as SampleHermiteInside; a
// pixel whose estimate comes near halfway is done again by it.
__attribute__((target("avx2"))) void SampleHermiteFour(const TKelPixels& source,
                                                       const int32_t* left, const int32_t* top,
                                                       const double* sx, const double* sy,
                                                       uint8_t* target, ptrdiff_t targetStride) {
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d x = _mm256_loadu_pd(sx);
    const __m256d y = _mm256_loadu_pd(sy);
    const __m256d leftX =
        _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(left)));
    const __m256d topY = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top)));
    const __m256d dx0 = _mm256_sub_pd(x, leftX);
    const __m256d dx1 = _mm256_sub_pd(x, _mm256_add_pd(leftX, one));
    const __m256d dy0 = _mm256_sub_pd(y, topY);
    const __m256d dy1 = _mm256_sub_pd(y, _mm256_add_pd(topY, one));
    const __m256d dx0s = _mm256_mul_pd(dx0, dx0);
    const __m256d dx1s = _mm256_mul_pd(dx1, dx1);
    const __m256d dy0s = _mm256_mul_pd(dy0, dy0);
    const __m256d dy1s = _mm256_mul_pd(dy1, dy1);
    // Taps in window order: (left, top), (left, top + 1), (left + 1, top),
    // (left + 1, top + 1).
    const __m256d w[4] = {HermiteQuad(_mm256_sqrt_pd(_mm256_add_pd(dx0s, dy0s))),
                          HermiteQuad(_mm256_sqrt_pd(_mm256_add_pd(dx0s, dy1s))),
                          HermiteQuad(_mm256_sqrt_pd(_mm256_add_pd(dx1s, dy0s))),
                          HermiteQuad(_mm256_sqrt_pd(_mm256_add_pd(dx1s, dy1s)))};
    const ptrdiff_t tapOffsets[4] = {0, source.Stride, 3, source.Stride + 3};
    __m128i taps[4];
    for (int tap = 0; tap < 4; ++tap) {
        int32_t words[4];
        for (int lane = 0; lane < 4; ++lane) {
            const uint8_t* p =
                source.Bits + static_cast<ptrdiff_t>(top[lane]) * source.Stride + left[lane] * 3;
            std::memcpy(&words[lane], p + tapOffsets[tap], 4);
        }
        taps[tap] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
    }

    const __m256d total = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(w[0], w[1]), w[2]), w[3]);
    const __m256d inverse = _mm256_div_pd(one, total);
    __m256d settled = _mm256_cmp_pd(total, zero, _CMP_GT_OQ);
    for (int tap = 0; tap < 4; ++tap)
        settled = _mm256_and_pd(settled, _mm256_cmp_pd(w[tap], zero, _CMP_GE_OQ));
    // Settled also needs each estimate nearer than 0.5 - margin to an integer.
    const __m256d nearest = _mm256_set1_pd(0.5 - HalfwayMargin);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX));
    __m128i channels[3];
    for (int c = 0; c < 3; ++c) {
        // Byte c of each lane's 4-byte read, as a 32-bit integer.
        const auto b = static_cast<char>(c);
        const __m128i pick =
            _mm_setr_epi8(b, -1, -1, -1, b + 4, -1, -1, -1, b + 8, -1, -1, -1, b + 12, -1, -1, -1);
        __m256d values[4];
        for (int tap = 0; tap < 4; ++tap)
            values[tap] = _mm256_cvtepi32_pd(_mm_shuffle_epi8(taps[tap], pick));
        __m256d sum = _mm256_add_pd(_mm256_mul_pd(w[0], values[0]), _mm256_mul_pd(w[1], values[1]));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(w[2], values[2]));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(w[3], values[3]));
        const __m256d estimate = _mm256_mul_pd(sum, inverse);
        const __m256d rounded =
            _mm256_round_pd(estimate, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m256d distance = _mm256_and_pd(_mm256_sub_pd(estimate, rounded), magnitude);
        settled = _mm256_and_pd(settled, _mm256_cmp_pd(distance, nearest, _CMP_LT_OQ));
        channels[c] = _mm_min_epi32(_mm256_cvtpd_epi32(rounded), _mm_set1_epi32(255));
    }
    const __m128i packed = _mm_or_si128(
        channels[0], _mm_or_si128(_mm_slli_epi32(channels[1], 8), _mm_slli_epi32(channels[2], 16)));
    int32_t pixels[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), packed);
    const int lanesSettled = _mm256_movemask_pd(settled);
    for (int lane = 0; lane < 4; ++lane, target += targetStride) {
        if ((lanesSettled >> lane) & 1)
            std::memcpy(target, &pixels[lane], 3);
        else
            SampleHermiteInside(source, left[lane], top[lane], sx[lane], sy[lane], target);
    }
}
