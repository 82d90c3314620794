// The pixel work of a preview of a pending angle, without the window: one
// screen of 1600 x 1000 at best fit rendered from the reduced copy of the
// benchmark photo (Arg: threads), and making that reduced copy, which
// happens once per original.
#include "bench/BenchImage.h"
#include "tools/engine/KelRotationGeometry.h"
#include "tools/engine/KelRotationPreview.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int ScreenWidth = 1600;
constexpr int ScreenHeight = 1000;
constexpr int ReductionMinSide = 2048;

void BM_PreviewReduction(benchmark::State& state) {
    const TKelPixelBuffer& photo = BenchImage();
    for (auto _ : state) {
        double scaleX = 0;
        double scaleY = 0;
        benchmark::DoNotOptimize(MakePreviewReduction(photo, ReductionMinSide, scaleX, scaleY));
    }
}

void BM_PreviewBestFit(benchmark::State& state) {
    const TKelPixelBuffer& photo = BenchImage();
    TKelPreviewJob job;
    job.Source.Pixels =
        MakePreviewReduction(photo, ReductionMinSide, job.Source.ScaleX, job.Source.ScaleY);
    if (!job.Source.Pixels) {
        state.SkipWithError("no reduced copy");
        return;
    }
    job.OriginalWidth = photo.Width;
    job.OriginalHeight = photo.Height;
    job.Zoom = std::min(static_cast<double>(ScreenWidth) / photo.Width,
                        static_cast<double>(ScreenHeight) / photo.Height);
    job.CentreX = ScreenWidth / 2.0;
    job.CentreY = ScreenHeight / 2.0;
    job.Target = Rect(0, 0, ScreenWidth, ScreenHeight);
    job.AutoCrop = true;
    TKelPreviewPicture picture;
    int step = 0;
    for (auto _ : state) {
        job.Angle = DegreesToRadians(0.1L * (++step % 50));
        if (!RenderPreview(job, picture, static_cast<int>(state.range(0)))) {
            state.SkipWithError("no memory for the preview");
            return;
        }
    }
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(ScreenWidth) * ScreenHeight / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_PreviewReduction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewBestFit)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
