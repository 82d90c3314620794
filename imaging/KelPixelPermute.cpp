#include "imaging/KelPixelPermute.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <thread>

namespace {

constexpr int PixelBytes = 3;

std::atomic<int> ThreadLimit{2};

// Below this many pixels a second thread costs more than it saves.
constexpr int64_t ThreadedMinPixels = int64_t{1} << 20;

bool Is24Bit(const TKelPixels& pixels) {
    return BitsPerPixel(pixels.PixelFormat) == 24 && pixels.BytesPerPixel == PixelBytes;
}

bool Fits(const TKelPixels& source, const TKelPixels& target, bool exchanged) {
    if (!Is24Bit(source) || !Is24Bit(target))
        return false;
    const int32_t width = exchanged ? source.Height : source.Width;
    const int32_t height = exchanged ? source.Width : source.Height;
    if (target.Width != width || target.Height != height || width < 0 || height < 0)
        return false;
    const bool empty = width == 0 || height == 0;
    return empty || (source.Bits != nullptr && target.Bits != nullptr);
}

inline void CopyPixel(uint8_t* to, const uint8_t* from) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Target rows [first, last) of a permutation; each worker owns its rows.
template <class Rows> void RunRows(int32_t height, int64_t pixels, int32_t grain, Rows rows) {
    const int threads = pixels >= ThreadedMinPixels ? ThreadLimit.load() : 1;
    if (threads < 2 || height < 2 * grain) {
        rows(0, height);
        return;
    }
    const int32_t half = (height / 2 + grain - 1) / grain * grain;
    std::thread second([&] { rows(half, height); });
    rows(0, half);
    second.join();
}

// Target row y is source row sourceRow(y) read backwards.
void ReverseRow(uint8_t* to, const uint8_t* from, int32_t width) {
    const uint8_t* last = from + static_cast<ptrdiff_t>(width - 1) * PixelBytes;
    for (int32_t x = 0; x < width; ++x)
        CopyPixel(to + static_cast<ptrdiff_t>(x) * PixelBytes,
                  last - static_cast<ptrdiff_t>(x) * PixelBytes);
}

// Target pixel (x, y) is read at origin + x * columnStep + y * rowStep: the
// source walked along its columns. Done in square tiles so that the source
// lines a tile reads stay in cache while its target rows are written.
constexpr int32_t TileSize = 64;

void TransposeRows(const TKelPixels& target, const uint8_t* origin, ptrdiff_t columnStep,
                   ptrdiff_t rowStep, int32_t first, int32_t last) {
    for (int32_t tileY = first; tileY < last; tileY += TileSize) {
        const int32_t endY = std::min(last, tileY + TileSize);
        for (int32_t tileX = 0; tileX < target.Width; tileX += TileSize) {
            const int32_t endX = std::min(target.Width, tileX + TileSize);
            for (int32_t y = tileY; y < endY; ++y) {
                uint8_t* to = target.Bits + static_cast<ptrdiff_t>(y) * target.Stride;
                const uint8_t* from = origin + y * rowStep;
                for (int32_t x = tileX; x < endX; ++x)
                    CopyPixel(to + static_cast<ptrdiff_t>(x) * PixelBytes, from + x * columnStep);
            }
        }
    }
}

const uint8_t* SourceRow(const TKelPixels& source, int32_t y) {
    return source.Bits + static_cast<ptrdiff_t>(y) * source.Stride;
}

uint8_t* TargetRow(const TKelPixels& target, int32_t y) {
    return target.Bits + static_cast<ptrdiff_t>(y) * target.Stride;
}

int64_t PixelCount(const TKelPixels& pixels) {
    return static_cast<int64_t>(pixels.Width) * pixels.Height;
}

} // namespace

bool TurnPixels(const TKelPixels& source, TKelPixels& target, int kind) {
    if (kind < 1 || kind > 3 || !Fits(source, target, kind != 2))
        return false;
    if (PixelCount(target) == 0)
        return true;
    if (kind == 2) {
        RunRows(target.Height, PixelCount(target), 1, [&](int32_t first, int32_t last) {
            for (int32_t y = first; y < last; ++y)
                ReverseRow(TargetRow(target, y), SourceRow(source, source.Height - 1 - y),
                           source.Width);
        });
        return true;
    }
    const ptrdiff_t stride = source.Stride;
    const uint8_t* origin;
    ptrdiff_t columnStep, rowStep;
    if (kind == 1) {
        // Target row y is source column W - 1 - y, read downwards.
        origin = source.Bits + static_cast<ptrdiff_t>(source.Width - 1) * PixelBytes;
        columnStep = stride;
        rowStep = -PixelBytes;
    } else {
        // Target row y is source column y, read upwards.
        origin = source.Bits + static_cast<ptrdiff_t>(source.Height - 1) * stride;
        columnStep = -stride;
        rowStep = PixelBytes;
    }
    RunRows(target.Height, PixelCount(target), TileSize, [&](int32_t first, int32_t last) {
        TransposeRows(target, origin, columnStep, rowStep, first, last);
    });
    return true;
}

bool MirrorPixelsHorizontal(const TKelPixels& source, TKelPixels& target) {
    if (!Fits(source, target, false))
        return false;
    if (PixelCount(target) == 0)
        return true;
    RunRows(target.Height, PixelCount(target), 1, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y)
            ReverseRow(TargetRow(target, y), SourceRow(source, y), source.Width);
    });
    return true;
}

bool MirrorPixelsVertical(const TKelPixels& source, TKelPixels& target) {
    if (!Fits(source, target, false))
        return false;
    if (PixelCount(target) == 0)
        return true;
    const size_t rowBytes = static_cast<size_t>(source.Width) * PixelBytes;
    RunRows(target.Height, PixelCount(target), 1, [&](int32_t first, int32_t last) {
        for (int32_t y = first; y < last; ++y)
            std::memcpy(TargetRow(target, y), SourceRow(source, source.Height - 1 - y), rowBytes);
    });
    return true;
}

void SetPixelPermuteThreads(int threads) {
    ThreadLimit.store(std::max(1, threads));
}

int PixelPermuteThreads() {
    return ThreadLimit.load();
}
