// Printing the benchmark photo into a PDF file at 600 dpi, filling an A4
// page, as the print dialog does it: the bitmap's Print through the canvas
// painter on a QPrinter. PeakMB is how far the process's peak memory rose
// above the photo itself while printing: one 32-bit copy of a 24 MP photo
// is 96 MB, the photo's own 24-bit rows 72 MB.
#include "bench/BenchImage.h"
#include "imaging/KelLTBitmap.h"
#include "view/KelCanvasPainter.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_PrintToPdf(benchmark::State& state) {
    TKelLTBitmap bitmap;
    if (!bitmap.AssignPixels(BenchImage())) {
        state.SkipWithError("no memory for the image");
        return;
    }
    const QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("bench.pdf")));
    printer.setResolution(600);
    const double before = PeakMegabytes();
    for (auto _ : state) {
        QPainter painter(&printer);
        TKelCanvasPainter canvas(painter);
        const int width = printer.width();
        const int height =
            static_cast<int>(static_cast<long long>(width) * bitmap.Height() / bitmap.Width());
        if (!bitmap.Print(canvas, Rect(0, 0, width, height)) || !painter.end()) {
            state.SkipWithError("the printer refused the job");
            return;
        }
    }
    state.counters["PeakMB"] = PeakMegabytes() - before;
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(bitmap.Width()) * bitmap.Height() / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
