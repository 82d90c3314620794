// Exact permutations as the program pays for them: each call allocates the
// new image in fresh memory, fills it and releases the old one.
#include "BenchImage.h"

#include "imaging/KelLTBitmap.h"
#include "imaging/KelPixelPermute.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

void CountPixels(benchmark::State& state, const TKelPixels& image) {
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(image.Width) * image.Height / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}

// range(0): the most threads the permutation may use.
template <bool (TKelLTBitmap::*Operation)()> void BM_Bitmap(benchmark::State& state) {
    SetPixelPermuteThreads(static_cast<int>(state.range(0)));
    TKelLTBitmap bitmap;
    if (!bitmap.AssignPixels(BenchImage())) {
        state.SkipWithError("out of memory");
        return;
    }
    for (auto _ : state) {
        if (!(bitmap.*Operation)()) {
            state.SkipWithError("permutation failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    CountPixels(state, BenchImage());
    SetPixelPermuteThreads(2);
}

// The clockwise turn into memory that is already touched: the kernel alone,
// without the cost of fresh pages.
void BM_TurnPixelsWarm(benchmark::State& state) {
    SetPixelPermuteThreads(static_cast<int>(state.range(0)));
    const TKelPixelBuffer& source = BenchImage();
    TKelPixelBuffer target;
    target.SetFormat(PF_BGR24, Rect(0, 0, source.Height, source.Width));
    std::memset(target.Bits, 0, static_cast<size_t>(target.Stride) * target.Height);
    for (auto _ : state) {
        TurnPixels(source, target, TurnClockwise);
        benchmark::ClobberMemory();
    }
    CountPixels(state, source);
    SetPixelPermuteThreads(2);
}

} // namespace

BENCHMARK(BM_Bitmap<&TKelLTBitmap::RotateClockwise>)
    ->Name("BM_QuarterTurnClockwise")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TurnPixelsWarm)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bitmap<&TKelLTBitmap::MirrorHorizontal>)
    ->Name("BM_MirrorHorizontal")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Bitmap<&TKelLTBitmap::MirrorVertical>)
    ->Name("BM_MirrorVertical")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
