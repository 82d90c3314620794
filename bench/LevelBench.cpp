// Level detection on the bench photo: reduction to the analysis size, line
// segments and the estimate, as the program runs it. Run it on one core with
// `taskset -c 0`.
#include "BenchImage.h"
#include "tools/level/KelLevelDetector.h"

#include <benchmark/benchmark.h>

static void BM_DetectLevel(benchmark::State& state) {
    const TKelPixelBuffer& image = BenchImage();
    bool found = false;
    for (auto _ : state)
        found = DetectLevel(image).Found;
    state.counters["found"] = found ? 1 : 0;
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(image.Width) * image.Height / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DetectLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
