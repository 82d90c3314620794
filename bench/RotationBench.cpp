// Any-angle rendering of the benchmark photo at 2.5 degrees, as the program
// pays it: fresh working memory from SetImageSize every time. Argument:
// threads.
#include "BenchImage.h"
#include "tests/tools/engine/MemoryRotationTarget.h"
#include "tools/engine/KelResampleFilters.h"
#include "tools/engine/KelRotationEngine.h"

#include <benchmark/benchmark.h>

#include <numbers>

static void BM_RenderRotation(benchmark::State& state, int filterIndex) {
    const TKelPixelBuffer& image = BenchImage();
    TMemoryRotationTarget target;
    target.Open(image);
    // No committed copy: the document shares the picture's memory instead.
    target.KeepCommittedCopy = false;
    TKelRotationEngine engine(&target, &target);
    engine.ThreadCount = static_cast<int>(state.range(0));
    engine.FilterIndex = static_cast<uint8_t>(filterIndex);
    engine.Angle = 2.5L * std::numbers::pi_v<long double> / 180;
    for (auto _ : state) {
        engine.NeedsRender = true;
        if (!engine.RenderRotation())
            state.SkipWithError("rendering failed");
    }
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(image.Width) * image.Height / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_RenderRotation, Nearest, 0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderRotation, Hermite, HermiteFilterIndex)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
