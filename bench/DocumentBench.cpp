// Opening an image document (decode, the original's copy, the committed
// copy) and the exchange file's read and write, on the bench image.
#include "BenchImage.h"

#include "editor/document/KelExchangeFile.h"
#include "editor/document/KelGraphicsDocument.h"
#include "editor/document/KelGraphicsFormats.h"
#include "imaging/KelLTBitmap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The JPEG the codec benchmarks open, so the two compare.
std::string DocumentBenchFile() {
    const char* path = std::getenv("VERLOME_CODEC_BENCH_FILE");
    // An empty variable counts as unset. Both benchmarks fall back to the same photo as the codec
    // benchmarks.
    return path != nullptr && *path != '\0' ? path : VERLOME_BENCH_PHOTO;
}

// The count is scaled by iterations over elapsed time, which gives megapixels per second.
void SetMegapixels(benchmark::State& state, int width, int height) {
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(width) * height / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LoadJpegDocument(benchmark::State& state) {
    const std::string path = DocumentBenchFile();
    TKelGraphicsFormats formats;
    TKelGraphicsDocument document;
    // One document and one formats object are reused, so each iteration reloads into existing
    // objects.
    for (auto _ : state) {
        int32_t formatId = 0;
        if (!formats.LoadDocument(document, path, formatId)) {
            state.SkipWithError(formats.LastError().c_str());
            return;
        }
        // DoNotOptimize keeps the committed pixels in use, so the load cannot be optimized away.
        benchmark::DoNotOptimize(document.CommittedPixels.Pixels());
    }
    // The rate uses the dimensions from the last load.
    SetMegapixels(state, document.Image.Width(), document.Image.Height());
}
BENCHMARK(BM_LoadJpegDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

// A scratch exchange file of the bench image, removed at the end.
class TExchangeFile {
public:
    TExchangeFile()
        : Path((std::filesystem::temp_directory_path() / "verlome-bench.pspf").string()) {
        std::string error;
        // Writes once at construction, so the read benchmark has a file. Written records whether
        // that worked.
        Written = WriteExchangeFile(Path, BenchImage(), error);
    }
    // The scratch file is removed when the benchmark function returns.
    ~TExchangeFile() { std::filesystem::remove(Path); }
    TExchangeFile(const TExchangeFile&) = delete;
    TExchangeFile& operator=(const TExchangeFile&) = delete;

    const std::string Path;
    bool Written = false;
};

void BM_WriteExchangeFile(benchmark::State& state) {
    // Each iteration overwrites the same scratch path.
    const TExchangeFile file;
    std::string error;
    for (auto _ : state) {
        if (!WriteExchangeFile(file.Path, BenchImage(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    // BenchImage is cached, so these calls cost nothing extra.
    SetMegapixels(state, BenchImage().Width, BenchImage().Height);
}
BENCHMARK(BM_WriteExchangeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadExchangeFile(benchmark::State& state) {
    const TExchangeFile file;
    TKelLTBitmap image;
    std::string error;
    for (auto _ : state) {
        // A file that was never written skips the benchmark, just as a failed read does.
        if (!file.Written ||
            ReadExchangeFile(file.Path, image, error) != TKelExchangeResult::Loaded) {
            state.SkipWithError("the exchange file cannot be read");
            return;
        }
        benchmark::DoNotOptimize(image.Pixels()->Bits);
    }
    SetMegapixels(state, image.Width(), image.Height());
}
BENCHMARK(BM_ReadExchangeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
