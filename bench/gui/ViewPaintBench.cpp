// One full repaint of a 1280 x 800 image view showing the benchmark photo,
// as a window would get it after a zoom: the whole picture at best fit, and
// its middle at actual size. Qt may spread a paint over threads: the CPU
// column counts them all.
#include "bench/BenchImage.h"
#include "editor/document/KelGraphicsDocument.h"
#include "view/KelGraphicDocumentView.h"
#include "view/KelGraphicsView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

enum TZoom { ActualSize, BestFit };

void BM_ViewRepaint(benchmark::State& state, TZoom zoom) {
    TKelGraphicsDocument document;
    if (!document.Image.AssignPixels(BenchImage())) {
        state.SkipWithError("no memory for the image");
        return;
    }
    TKelGraphicsView view(document, nullptr);
    view.resize(1280, 800);
    view.DocumentView->SetVisible(true);
    view.show();
    QApplication::processEvents();
    const int32_t width = document.Image.Width();
    const int32_t height = document.Image.Height();
    const TKelScrollFrame frame = view.GetScrollFrame();
    if (zoom == ActualSize)
        view.SetZoom(1, 1);
    else if (static_cast<double>(height) / frame.Height >= static_cast<double>(width) / frame.Width)
        view.SetZoom(frame.Height, height);
    else
        view.SetZoom(frame.Width, width);
    QApplication::processEvents();
    for (auto _ : state)
        view.repaint();
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(frame.Width) * frame.Height / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK_CAPTURE(BM_ViewRepaint, BestFit, BestFit)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ViewRepaint, ActualSize, ActualSize)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
