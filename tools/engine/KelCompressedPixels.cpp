#include "tools/engine/KelCompressedPixels.h"

#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// After the predictor a photo holds few repeats, so zstd's time goes into
// entropy coding: level 1 with a tiny match table (256 entries) is the
// fastest setting at the same ratio, and higher levels only cost time on
// residuals (level 3 compressed worse).
constexpr int CompressionLevel = 1;
constexpr int HashLog = 8;
// Raw bytes of a band: many bands per thread keep the threads evenly busy,
// and at this size zstd's per-frame cost is lost in the noise.
constexpr size_t BandBytes = size_t{1} << 20;

std::atomic<int> ThreadLimit{0};

int ThreadCount(int bands) {
    int threads = ThreadLimit.load();
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::min(threads, bands);
}

using TBytes = std::unique_ptr<uint8_t[]>;

TBytes NewBytes(size_t size) {
    return TBytes(new (std::nothrow) uint8_t[size]);
}

struct TCompressorDeleter {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};

struct TDecompressorDeleter {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// What one thread needs: a band's residuals, a scratch buffer (a compressed
// band, or one row), and zstd's state.
struct TWorker {
    TBytes Residuals;
    TBytes Scratch;
    std::unique_ptr<ZSTD_CCtx, TCompressorDeleter> Compressor;
    std::unique_ptr<ZSTD_DCtx, TDecompressorDeleter> Decompressor;
};

const uint8_t* Row(const TKelPixels& pixels, int32_t y) {
    return pixels.Bits + static_cast<ptrdiff_t>(y) * pixels.Stride;
}

uint8_t* Row(TKelPixels& pixels, int32_t y) {
    return pixels.Bits + static_cast<ptrdiff_t>(y) * pixels.Stride;
}

// The residual of a row: its difference from the row above, or for a
// band's first row (bands are independent) from the pixel to its left;
// then, in B,G,R pixels, blue and red less green, whose changes they
// mostly share. Bytes wrap, so it reverses exactly.
void PredictRow(const uint8_t* row, const uint8_t* above, uint8_t* residual, size_t bytes,
                uint8_t bytesPerPixel) {
    if (above != nullptr) {
        for (size_t i = 0; i < bytes; ++i)
            residual[i] = static_cast<uint8_t>(row[i] - above[i]);
    } else {
        std::memcpy(residual, row, bytesPerPixel);
        for (size_t i = bytesPerPixel; i < bytes; ++i)
            residual[i] = static_cast<uint8_t>(row[i] - row[i - bytesPerPixel]);
    }
    if (bytesPerPixel != 3)
        return;
    for (size_t i = 0; i < bytes; i += 3) {
        residual[i] = static_cast<uint8_t>(residual[i] - residual[i + 1]);
        residual[i + 2] = static_cast<uint8_t>(residual[i + 2] - residual[i + 1]);
    }
}

// The inverse of PredictRow.
void RestoreRow(const uint8_t* residual, const uint8_t* above, uint8_t* row, size_t bytes,
                uint8_t bytesPerPixel) {
    if (bytesPerPixel == 3) {
        for (size_t i = 0; i < bytes; i += 3) {
            row[i] = static_cast<uint8_t>(residual[i] + residual[i + 1]);
            row[i + 1] = residual[i + 1];
            row[i + 2] = static_cast<uint8_t>(residual[i + 2] + residual[i + 1]);
        }
    } else {
        std::memcpy(row, residual, bytes);
    }
    if (above != nullptr) {
        for (size_t i = 0; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + above[i]);
    } else {
        for (size_t i = bytesPerPixel; i < bytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + row[i - bytesPerPixel]);
    }
}

// Runs job(worker, band) for every band on up to ThreadCount threads, each
// with a worker that prepare has equipped. False, and the bands not yet
// started are skipped, as soon as a prepare or a job gives false.
template <class Prepare, class Job> bool RunBands(int count, Prepare prepare, Job job) {
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        TWorker worker;
        if (!prepare(worker)) {
            failed.store(true);
            return;
        }
        for (int band;
             !failed.load(std::memory_order_relaxed) && (band = next.fetch_add(1)) < count;)
            if (!job(worker, band))
                failed.store(true);
    };
    const int threads = ThreadCount(count);
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(threads));
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // the threads already running share all bands
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return !failed.load();
}

} // namespace

std::shared_ptr<const TKelCompressedPixels>
TKelCompressedPixels::Compress(const TKelPixels& pixels) {
    if (pixels.Bits == nullptr || pixels.Width <= 0 || pixels.Height <= 0 ||
        pixels.BytesPerPixel == 0)
        return nullptr;
    std::shared_ptr<TKelCompressedPixels> kept(new (std::nothrow) TKelCompressedPixels);
    if (!kept)
        return nullptr;
    kept->FWidth = pixels.Width;
    kept->FHeight = pixels.Height;
    kept->FPixelFormat = pixels.PixelFormat;
    kept->BytesPerPixel = pixels.BytesPerPixel;
    const size_t rowBytes = kept->RowBytes();
    kept->BandRows = static_cast<int32_t>(
        std::clamp<size_t>(BandBytes / rowBytes, 1, static_cast<size_t>(pixels.Height)));
    kept->BandCount =
        static_cast<int>((int64_t{pixels.Height} + kept->BandRows - 1) / kept->BandRows);
    kept->Bands.reset(new (std::nothrow) TBand[static_cast<size_t>(kept->BandCount)]);
    if (!kept->Bands)
        return nullptr;

    const size_t bandBytes = rowBytes * static_cast<size_t>(kept->BandRows);
    const size_t bound = ZSTD_compressBound(bandBytes);
    const auto prepare = [&](TWorker& worker) {
        worker.Residuals = NewBytes(bandBytes);
        worker.Scratch = NewBytes(bound);
        worker.Compressor.reset(ZSTD_createCCtx());
        return worker.Residuals && worker.Scratch && worker.Compressor &&
               !ZSTD_isError(ZSTD_CCtx_setParameter(worker.Compressor.get(),
                                                    ZSTD_c_compressionLevel, CompressionLevel)) &&
               !ZSTD_isError(
                   ZSTD_CCtx_setParameter(worker.Compressor.get(), ZSTD_c_hashLog, HashLog));
    };
    const auto compressBand = [&](TWorker& worker, int band) {
        const int32_t first = kept->BandFirst(band);
        const int32_t last = kept->BandLast(band);
        uint8_t* residual = worker.Residuals.get();
        for (int32_t y = first; y < last; ++y, residual += rowBytes)
            PredictRow(Row(pixels, y), y > first ? Row(pixels, y - 1) : nullptr, residual, rowBytes,
                       pixels.BytesPerPixel);
        const size_t size =
            ZSTD_compress2(worker.Compressor.get(), worker.Scratch.get(), bound,
                           worker.Residuals.get(), rowBytes * static_cast<size_t>(last - first));
        if (ZSTD_isError(size))
            return false;
        TBand& packed = kept->Bands[static_cast<size_t>(band)];
        packed.Data = NewBytes(size);
        if (!packed.Data)
            return false;
        std::memcpy(packed.Data.get(), worker.Scratch.get(), size);
        packed.Size = size;
        return true;
    };
    if (!RunBands(kept->BandCount, prepare, compressBand))
        return nullptr;
    return kept;
}

int32_t TKelCompressedPixels::BandLast(int band) const {
    return static_cast<int32_t>(std::min<int64_t>(FHeight, int64_t{band + 1} * BandRows));
}

template <class Rows>
bool TKelCompressedPixels::ExpandBands(const TKelPixels& pixels, size_t scratchBytes,
                                       Rows rows) const {
    if (pixels.Bits == nullptr || pixels.Width != FWidth || pixels.Height != FHeight ||
        pixels.PixelFormat != FPixelFormat)
        return false;
    const size_t rowBytes = RowBytes();
    const size_t bandBytes = rowBytes * static_cast<size_t>(BandRows);
    const auto prepare = [&](TWorker& worker) {
        worker.Residuals = NewBytes(bandBytes);
        worker.Decompressor.reset(ZSTD_createDCtx());
        if (scratchBytes != 0)
            worker.Scratch = NewBytes(scratchBytes);
        return worker.Residuals && worker.Decompressor && (scratchBytes == 0 || worker.Scratch);
    };
    const auto expandBand = [&](TWorker& worker, int band) {
        const int32_t first = BandFirst(band);
        const int32_t last = BandLast(band);
        const size_t bytes = rowBytes * static_cast<size_t>(last - first);
        const TBand& packed = Bands[static_cast<size_t>(band)];
        // A size error is a huge value, so this also catches zstd's errors.
        return ZSTD_decompressDCtx(worker.Decompressor.get(), worker.Residuals.get(), bytes,
                                   packed.Data.get(), packed.Size) == bytes &&
               rows(first, last, worker.Residuals.get(), worker.Scratch.get());
    };
    return RunBands(BandCount, prepare, expandBand);
}

bool TKelCompressedPixels::Expand(TKelPixels& target) const {
    const size_t rowBytes = RowBytes();
    return ExpandBands(target, 0,
                       [&](int32_t first, int32_t last, const uint8_t* residual, uint8_t*) {
                           for (int32_t y = first; y < last; ++y, residual += rowBytes)
                               RestoreRow(residual, y > first ? Row(target, y - 1) : nullptr,
                                          Row(target, y), rowBytes, BytesPerPixel);
                           return true;
                       });
}

bool TKelCompressedPixels::Equals(const TKelPixels& pixels) const {
    const size_t rowBytes = RowBytes();
    // The residuals of pixels, row by row, against the kept ones: no row is
    // rebuilt, and the first difference ends the comparison.
    return ExpandBands(pixels, rowBytes,
                       [&](int32_t first, int32_t last, const uint8_t* kept, uint8_t* residual) {
                           for (int32_t y = first; y < last; ++y, kept += rowBytes) {
                               PredictRow(Row(pixels, y), y > first ? Row(pixels, y - 1) : nullptr,
                                          residual, rowBytes, BytesPerPixel);
                               if (std::memcmp(residual, kept, rowBytes) != 0)
                                   return false;
                           }
                           return true;
                       });
}

size_t TKelCompressedPixels::Size() const {
    size_t size = sizeof(*this) + sizeof(TBand) * static_cast<size_t>(BandCount);
    for (int band = 0; band < BandCount; ++band)
        size += Bands[static_cast<size_t>(band)].Size;
    return size;
}

void TKelCompressedPixels::SetThreadLimit(int threads) {
    ThreadLimit.store(std::max(0, threads));
}
