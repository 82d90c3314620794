// Opening speed: decoding a JPEG file upright into the document's memory,
// the whole path (file read, metadata, decode) and TurboJPEG alone.
#include "BenchImage.h"

#include "imaging/codec/KelImageFile.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// VERLOME_CODEC_BENCH_FILE, else the 20 MP sample photo.
std::string BenchFile() {
    const char* path = std::getenv("VERLOME_CODEC_BENCH_FILE");
    // An empty variable counts as unset.
    return path != nullptr && *path != '\0' ? path : VERLOME_BENCH_PHOTO;
}

void BM_LoadJpegFile(benchmark::State& state) {
    const std::string path = BenchFile();
    TKelPixelBuffer image;
    // The decoder gets the one image buffer, sized to the file's dimensions. The lambda returns
    // nullptr when SetFormat fails.
    const TKelPixelAllocator allocate = [&image](int width, int height) -> TKelPixels* {
        return image.SetFormat(PF_BGR24, Rect(0, 0, width, height)) ? &image : nullptr;
    };
    TKelCustomProperties properties;
    // image and properties are reused across iterations, so each iteration times the whole open
    // path into the same buffer.
    for (auto _ : state) {
        TKelImageInfo info;
        std::string error;
        // A failed load stops the benchmark with the loader's message rather than timing failures.
        if (!LoadImageFile(path, allocate, info, &properties, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // DoNotOptimize keeps the decoded pixels observable, so the compiler cannot drop the work.
        benchmark::DoNotOptimize(image.Bits);
    }
    // kIsIterationInvariantRate multiplies the value by the iteration count and divides by elapsed
    // time. A 20 MP image at 50 ms per iteration reports 400 MP/s.
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(image.Width) * image.Height / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}
// UseRealTime reports wall-clock time, which also covers any work on other threads.
BENCHMARK(BM_LoadJpegFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: TurboJPEG into memory already touched, the file already read.
void BM_TurboJpegDecodeOnly(benchmark::State& state) {
    std::ifstream file(BenchFile(), std::ios::binary);
    // The whole file is read before timing, so file input stays out of the measurement.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &width, &height, &subsampling,
                        &colorspace);
    TKelPixelBuffer image;
    // The buffer is allocated once outside the loop, so the loop times only the decode.
    image.SetFormat(PF_BGR24, Rect(0, 0, width, height));
    for (auto _ : state) {
        tjDecompress2(decoder, bytes.data(), bytes.size(), image.Bits, width, image.Stride, height,
                      TJPF_BGR, 0);
        benchmark::DoNotOptimize(image.Bits);
    }
    tjDestroy(decoder);
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(width) * height / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TurboJpegDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
