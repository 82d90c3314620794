// The floor every pixel operation is compared with: one copy of the image
// into memory that has already been touched.
#include "BenchImage.h"

#include <benchmark/benchmark.h>

#include <cstring>

static void BM_MemoryCopy(benchmark::State& state) {
    const TKelPixelBuffer& source = BenchImage();
    TKelPixelBuffer target;
    target.SetFormat(source.PixelFormat, source.Bounds());
    const size_t size = static_cast<size_t>(source.Stride) * static_cast<size_t>(source.Height);
    std::memset(target.Bits, 0, size);
    for (auto _ : state) {
        std::memcpy(target.Bits, source.Bits, size);
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(source.Width) * source.Height / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MemoryCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
