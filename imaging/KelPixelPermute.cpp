#include "imaging/KelPixelPermute.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int PixelBytes = 3;

std::atomic<int> ThreadLimit{2};

// Below this many pixels a second thread costs more than it saves.
constexpr int64_t ThreadedMinPixels = int64_t{1} << 20;

// Quarter turns work in tiles of target pixels so that the source lines a
// tile reads stay in cache while its target rows are written; the vector
// path moves 8 x 8 blocks inside a tile. Rows are also the thread grain.
constexpr int32_t TileRows = 64;
constexpr int32_t TileColumns = 256;
constexpr int32_t Block = 8;

bool HasAvx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

bool Is24Bit(const TKelPixels& pixels) {
    return BitsPerPixel(pixels.PixelFormat) == 24 && pixels.BytesPerPixel == PixelBytes;
}

bool Fits(const TKelPixels& source, const TKelPixels& target, bool exchanged) {
    if (!Is24Bit(source) || target.PixelFormat != source.PixelFormat)
        return false;
    const int32_t width = exchanged ? source.Height : source.Width;
    const int32_t height = exchanged ? source.Width : source.Height;
    if (target.Width != width || target.Height != height || width < 0 || height < 0)
        return false;
    const bool empty = width == 0 || height == 0;
    return empty || (source.Bits != nullptr && target.Bits != nullptr);
}

int64_t PixelCount(const TKelPixels& pixels) {
    return static_cast<int64_t>(pixels.Width) * pixels.Height;
}

const uint8_t* Row(const TKelPixels& pixels, int32_t y) {
    return pixels.Bits + static_cast<ptrdiff_t>(y) * pixels.Stride;
}

uint8_t* Row(TKelPixels& pixels, int32_t y) {
    return pixels.Bits + static_cast<ptrdiff_t>(y) * pixels.Stride;
}

// Runs rows (first, last) over the target rows, split between threads for
// large images; splits fall on multiples of grain.
template <class Rows> void RunRows(int32_t height, int64_t pixels, int32_t grain, Rows rows) {
    const int32_t threads =
        pixels >= ThreadedMinPixels ? std::min(ThreadLimit.load(), height / grain) : 1;
    if (threads < 2) {
        rows(0, height);
        return;
    }
    const int32_t share = (height + threads - 1) / threads;
    const int32_t chunk = (share + grain - 1) / grain * grain;
    std::vector<std::thread> helpers;
    for (int32_t first = chunk; first < height; first += chunk) {
        const int32_t last = std::min(height, first + chunk);
        try {
            helpers.emplace_back([&rows, first, last] { rows(first, last); });
        } catch (const std::system_error&) {
            rows(first, last); // no thread to be had: do it here
        }
    }
    rows(0, chunk);
    for (std::thread& helper : helpers)
        helper.join();
}

inline void CopyPixel(uint8_t* to, const uint8_t* from) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// to[x] = from[width - 1 - x] for width pixels.
void ReverseRowScalar(uint8_t* to, const uint8_t* from, int32_t width) {
    const uint8_t* last = from + static_cast<ptrdiff_t>(width - 1) * PixelBytes;
    for (ptrdiff_t x = 0; x < width; ++x)
        CopyPixel(to + x * PixelBytes, last - x * PixelBytes);
}

// A quarter turn: target pixel (x, y) is read at
// Origin + x * ColumnStep + y * RowStep, walking the source along a column.
struct TTurn {
    const uint8_t* Origin;
    ptrdiff_t ColumnStep;
    ptrdiff_t RowStep; // +3 or -3: target rows run along source columns
    uint8_t* Target;
    ptrdiff_t TargetStride;
    int32_t Width;
};

void TurnRegionScalar(const TTurn& turn, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    for (int32_t tileY = top; tileY < bottom; tileY += TileRows) {
        const int32_t endY = std::min(bottom, tileY + TileRows);
        for (int32_t tileX = left; tileX < right; tileX += TileColumns) {
            const int32_t endX = std::min(right, tileX + TileColumns);
            for (ptrdiff_t y = tileY; y < endY; ++y) {
                uint8_t* to = turn.Target + y * turn.TargetStride;
                const uint8_t* from = turn.Origin + y * turn.RowStep;
                for (ptrdiff_t x = tileX; x < endX; ++x)
                    CopyPixel(to + x * PixelBytes, from + x * turn.ColumnStep);
            }
        }
    }
}

// Eight pixels at p in one register: lane 0 holds bytes 0-15 (pixels 0-3
// at 0-11), lane 1 bytes 8-23 (pixels 4-7 at 4-15). Two loads that never
// read past the 24 bytes.
__attribute__((target("avx2"))) inline __m256i LoadEight(const uint8_t* p) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Stores pixels packed into bytes 0-11 of each lane (lane 0 first) as 24
// bytes at q.
__attribute__((target("avx2"))) inline void StoreEight(uint8_t* q, __m256i lanes) {
    const __m256i packed =
        _mm256_permutevar8x32_epi32(lanes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q + 16), _mm256_extracti128_si256(packed, 1));
}

__attribute__((target("avx2"))) void ReverseRowAvx2(uint8_t* to, const uint8_t* from,
                                                    int32_t width) {
    // Reverses the four pixels of each lane into its bytes 0-11.
    const __m256i reverse =
        _mm256_setr_epi8(9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2, -1, -1, -1, -1, 13, 14, 15, 10, 11,
                         12, 7, 8, 9, 4, 5, 6, -1, -1, -1, -1);
    ptrdiff_t x = 0;
    for (; x + Block <= width; x += Block) {
        const __m256i eight = LoadEight(from + (width - Block - x) * PixelBytes);
        const __m256i reversed = _mm256_shuffle_epi8(eight, reverse);
        // Pixels 7-4 sit in lane 1: store it first.
        StoreEight(to + x * PixelBytes, _mm256_permute2x128_si256(reversed, reversed, 0x01));
    }
    ReverseRowScalar(to + x * PixelBytes, from, static_cast<int32_t>(width - x));
}

// Target block (x .. x + 7, y .. y + 7): eight source runs of eight pixels,
// widened to one pixel per 32-bit element, transposed, narrowed again.
__attribute__((target("avx2"))) inline void TurnBlockAvx2(const TTurn& turn, ptrdiff_t x,
                                                          ptrdiff_t y) {
    const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4,
                                           5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i narrow = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    // Source run i holds target column x + i; element k of it belongs to
    // target row y + k, or y + 7 - k when the source column runs upwards.
    const bool upwards = turn.RowStep < 0;
    const uint8_t* p =
        turn.Origin + x * turn.ColumnStep + (upwards ? y + Block - 1 : y) * turn.RowStep;
    __m256i r[Block];
    for (int i = 0; i < Block; ++i)
        r[i] = _mm256_shuffle_epi8(LoadEight(p + i * turn.ColumnStep), widen);

    __m256i t[Block];
    for (int i = 0; i < Block; i += 2) {
        t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
    }
    __m256i u[Block];
    for (int i = 0; i < Block; i += 4) {
        u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
        u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
        u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
        u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
    uint8_t* q = turn.Target + (upwards ? y + Block - 1 : y) * turn.TargetStride + x * PixelBytes;
    const ptrdiff_t qStep = upwards ? -turn.TargetStride : turn.TargetStride;
    for (int k = 0; k < 4; ++k) {
        StoreEight(q + k * qStep,
                   _mm256_shuffle_epi8(_mm256_permute2x128_si256(u[k], u[k + 4], 0x20), narrow));
        StoreEight(q + (k + 4) * qStep,
                   _mm256_shuffle_epi8(_mm256_permute2x128_si256(u[k], u[k + 4], 0x31), narrow));
    }
}

__attribute__((target("avx2"))) void TurnRowsAvx2(const TTurn& turn, int32_t first, int32_t last) {
    const int32_t blockBottom = first + (last - first) / Block * Block;
    const int32_t blockRight = turn.Width / Block * Block;
    for (int32_t tileY = first; tileY < blockBottom; tileY += TileRows) {
        const int32_t endY = std::min(blockBottom, tileY + TileRows);
        for (int32_t tileX = 0; tileX < blockRight; tileX += TileColumns) {
            const int32_t endX = std::min(blockRight, tileX + TileColumns);
            for (int32_t y = tileY; y < endY; y += Block)
                for (int32_t x = tileX; x < endX; x += Block)
                    TurnBlockAvx2(turn, x, y);
        }
    }
    TurnRegionScalar(turn, blockRight, turn.Width, first, last);
    TurnRegionScalar(turn, 0, blockRight, blockBottom, last);
}

void ReverseRow(uint8_t* to, const uint8_t* from, int32_t width) {
    if (HasAvx2())
        ReverseRowAvx2(to, from, width);
    else
        ReverseRowScalar(to, from, width);
}

void TurnRows(const TTurn& turn, int32_t first, int32_t last) {
    if (HasAvx2())
        TurnRowsAvx2(turn, first, last);
    else
        TurnRegionScalar(turn, 0, turn.Width, first, last);
}

void CopyRow(uint8_t* to, const uint8_t* from, int32_t width) {
    std::memcpy(to, from, static_cast<size_t>(width) * PixelBytes);
}

// Target row y is copyRow of source row y, or of row H - 1 - y upside down.
bool PermuteRows(const TKelPixels& source, TKelPixels& target, bool upsideDown,
                 void (*copyRow)(uint8_t*, const uint8_t*, int32_t)) {
    if (!Fits(source, target, false))
        return false;
    if (PixelCount(target) == 0)
        return true;
    RunRows(target.Height, PixelCount(target), 1, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y)
            copyRow(Row(target, y), Row(source, upsideDown ? source.Height - 1 - y : y),
                    source.Width);
    });
    return true;
}

} // namespace

bool TurnPixels(const TKelPixels& source, TKelPixels& target, int kind) {
    if (kind == TurnHalf)
        return PermuteRows(source, target, true, ReverseRow);
    if ((kind != TurnAnticlockwise && kind != TurnClockwise) || !Fits(source, target, true))
        return false;
    if (PixelCount(target) == 0)
        return true;
    const ptrdiff_t stride = source.Stride;
    TTurn turn{nullptr, 0, 0, target.Bits, target.Stride, target.Width};
    if (kind == TurnAnticlockwise) {
        // Target row y is source column W - 1 - y, read downwards.
        turn.Origin = source.Bits + static_cast<ptrdiff_t>(source.Width - 1) * PixelBytes;
        turn.ColumnStep = stride;
        turn.RowStep = -PixelBytes;
    } else {
        // Target row y is source column y, read upwards.
        turn.Origin = source.Bits + static_cast<ptrdiff_t>(source.Height - 1) * stride;
        turn.ColumnStep = -stride;
        turn.RowStep = PixelBytes;
    }
    RunRows(target.Height, PixelCount(target), TileRows,
            [&](int32_t first, int32_t last) { TurnRows(turn, first, last); });
    return true;
}

bool MirrorPixelsHorizontal(const TKelPixels& source, TKelPixels& target) {
    return PermuteRows(source, target, false, ReverseRow);
}

bool MirrorPixelsVertical(const TKelPixels& source, TKelPixels& target) {
    return PermuteRows(source, target, true, CopyRow);
}

void SetPixelPermuteThreads(int threads) {
    ThreadLimit.store(std::max(1, threads));
}

int PixelPermuteThreads() {
    return ThreadLimit.load();
}
