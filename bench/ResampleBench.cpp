// Lanczos resampling of the benchmark photo to half size, and of that half
// back to full size, on one and on two threads. The target is touched
// beforehand, so page faults are not counted.
#include "BenchImage.h"

#include "imaging/KelResampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

// Built on the first call only, while Bits is still null: the full photo reduced by Lanczos to
// half its width and height, rounded down, so 4001 columns give 2000. Later calls return the same
// buffer.
static const TKelPixelBuffer& HalfBenchImage() {
    static TKelPixelBuffer half;
    if (half.Bits == nullptr) {
        const TKelPixelBuffer& image = BenchImage();
        const TRect bounds = Rect(0, 0, image.Width / 2, image.Height / 2);
        half.SetFormat(PF_BGR24, bounds);
        Resample(half, bounds, bounds, image, image.Bounds(), TLanczosResampler());
    }
    return half;
}

static void RunResample(benchmark::State& state, const TKelPixelBuffer& source, int width,
                        int height) {
    TKelPixelBuffer target;
    target.SetFormat(PF_BGR24, Rect(0, 0, width, height));
    // The casts to size_t keep Stride times Height from overflowing int on a large target.
    std::memset(target.Bits, 0,
                static_cast<size_t>(target.Stride) * static_cast<size_t>(target.Height));
    const TLanczosResampler lanczos;
    const TResampleOptions options{static_cast<int>(state.range(0)), true};
    for (auto _ : state) {
        // The whole source is resampled into the whole target, and a refusal marks the run as
        // skipped.
        if (!Resample(target, target.Bounds(), target.Bounds(), source, source.Bounds(), lanczos,
                      options))
            state.SkipWithError("resample refused");
        benchmark::ClobberMemory();
    }
    // Throughput counts the larger of source and target, so halving and doubling report on one
    // scale: 6000 x 4000 to 3000 x 2000 and 3000 x 2000 back to 6000 x 4000 both count 24 MP per
    // iteration.
    const double larger = std::max(static_cast<double>(source.Width) * source.Height,
                                   static_cast<double>(width) * height);
    state.counters["MP/s"] =
        benchmark::Counter(larger / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

static void BM_ResampleHalf(benchmark::State& state) {
    const TKelPixelBuffer& image = BenchImage();
    RunResample(state, image, image.Width / 2, image.Height / 2);
}
BENCHMARK(BM_ResampleHalf)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_ResampleDouble(benchmark::State& state) {
    const TKelPixelBuffer& half = HalfBenchImage();
    RunResample(state, half, 2 * half.Width, 2 * half.Height);
}
BENCHMARK(BM_ResampleDouble)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
