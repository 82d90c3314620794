// The undo history of a straightening session: twenty small rotation steps
// of the bench photo through the rotation tool, as the program makes them:
// the time of a step as the user waits for it (the snapshots are compressed
// in the background), the peak memory while steps come faster than
// compression, and what the history holds above the open document once the
// background work has caught up; and each step against the rendering alone
// at its angle. Also the cost of copying, compressing, comparing and
// restoring one picture. Argument: threads of the rendering and of the
// snapshot compression.
#include "BenchImage.h"

#include "editor/document/KelGraphicsDocument.h"
#include "imaging/KelLTBitmap.h"
#include "imaging/KelPixelMemory.h"
#include "tests/tools/engine/MemoryRotationTarget.h"
#include "tools/engine/KelCompressedPixels.h"
#include "tools/engine/KelResampleFilters.h"
#include "tools/engine/KelRotationEngine.h"
#include "tools/logic/KelImageSnapshot.h"
#include "tools/logic/KelRotationCommandState.h"
#include "tools/logic/KelRotationToolCore.h"
#include "tools/logic/KelSnapshotCompressor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int Steps = 20;
// Clockwise, radians.
constexpr long double StepAngle = -0.3L * std::numbers::pi_v<long double> / 180;

// Resident memory of this process, bytes; 0 when unknown.
double ResidentBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1)
            break;
    std::fclose(status);
    return static_cast<double>(kilobytes) * 1024;
}

// Threads of the snapshot compression: the benchmark's argument while
// this lives, then one per core again.
class TSnapshotThreads {
public:
    explicit TSnapshotThreads(const benchmark::State& state) {
        TKelCompressedPixels::SetThreadLimit(static_cast<int>(state.range(0)));
    }
    ~TSnapshotThreads() { TKelCompressedPixels::SetThreadLimit(0); }
    TSnapshotThreads(const TSnapshotThreads&) = delete;
    TSnapshotThreads& operator=(const TSnapshotThreads&) = delete;
};

// The bench image opened as the editor opens a file.
bool OpenBenchImage(TKelGraphicsDocument& document) {
    const TKelPixelBuffer& image = BenchImage();
    if (!document.Image.AssignPixels(image) || !document.OriginalImage.AssignPixels(image))
        return false;
    document.ResetCommittedPixels();
    return true;
}

// Bytes the rotation states of history keep, a shared copy counted once.
double HistoryBytes(const TKelCommandHistoryList& history) {
    std::vector<const TKelImageSnapshot*> snapshots;
    for (int i = 0; i < history.Count(); ++i)
        if (const auto* state = dynamic_cast<const TKelRotationCommandState*>(history.States(i))) {
            snapshots.push_back(&state->PixelsBefore);
            snapshots.push_back(&state->PixelsAfter);
        }
    double bytes = 0;
    for (size_t i = 0; i < snapshots.size(); ++i) {
        bool counted = false;
        for (size_t j = 0; j < i && !counted; ++j)
            counted = snapshots[i]->SharesWith(*snapshots[j]);
        if (!counted)
            bytes += static_cast<double>(snapshots[i]->Size());
    }
    return bytes;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class TWork> double TimeOf(TWork work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The times of the steps of a run, reported as counters: the mean, the
// first step (it maps its pictures' memory afresh; later ones reuse what
// has been let go of), the mean of the later ones and the median, which a
// stray slow step on a shared machine does not move.
class TStepTimes {
public:
    template <class TStep> void Time(TStep step) { Milliseconds.push_back(TimeOf(step)); }
    void Restart() { Milliseconds.clear(); }
    void Report(benchmark::State& state) const {
        if (Milliseconds.empty())
            return;
        double sum = 0;
        for (const double ms : Milliseconds)
            sum += ms;
        const double count = static_cast<double>(Milliseconds.size());
        state.counters["ms/step"] = sum / count;
        state.counters["first_ms"] = Milliseconds.front();
        if (Milliseconds.size() > 1)
            state.counters["later_ms/step"] = (sum - Milliseconds.front()) / (count - 1);
        state.counters["median_ms/step"] = Median(Milliseconds);
    }

private:
    std::vector<double> Milliseconds;
};

// The bench image opened as the editor opens a file, and the rotation tool
// rendering on the given threads with the given filter.
struct TStraighteningSession {
    TKelGraphicsDocument Document;
    TKelRotationToolCore Tool;

    // As in a fresh program: no memory left over from a run before. False
    // when memory is refused.
    bool Open(int threads, int filterIndex) {
        ReleaseCachedPixelMemory();
        Tool.Engine.ThreadCount = threads;
        if (!OpenBenchImage(Document))
            return false;
        Document.NotifyOpened();
        Tool.ResampleChange(filterIndex != 0);
        return true;
    }
    bool Step() { return Tool.RenderStep(Document, StepAngle); }
};

// Burst: the steps come one after the other, faster than the background
// work. Paced: each step waits until the background work of the last one
// is done, as when a user looks at the picture between steps; only the
// steps are timed.
void BM_RotationHistory(benchmark::State& state, int filterIndex, bool paced) {
    const TSnapshotThreads threads(state);
    double kept = 0;
    double growth = 0;
    double peak = 0;
    TStepTimes times;
    for (auto _ : state) {
        TStraighteningSession session;
        if (!session.Open(static_cast<int>(state.range(0)), filterIndex)) {
            state.SkipWithError("no memory for the document");
            break;
        }
        const double before = ResidentBytes();
        times.Restart();
        for (int step = 0; step < Steps; ++step) {
            times.Time([&] {
                if (!session.Step())
                    state.SkipWithError("a rotation step failed");
            });
            peak = std::max(peak, ResidentBytes() - before);
            if (paced)
                TKelSnapshotCompressor::Instance().WaitIdle();
        }
        TKelSnapshotCompressor::Instance().WaitIdle();
        growth = ResidentBytes() - before;
        kept = HistoryBytes(session.Document.History);
    }
    state.counters["kept_MB"] = kept / 1e6;
    state.counters["RSS_MB"] = growth / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    times.Report(state);
}
BENCHMARK_CAPTURE(BM_RotationHistory, Nearest, 0, false)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RotationHistory, Hermite, HermiteFilterIndex, false)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RotationHistory, NearestPaced, 0, true)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RotationHistory, HermitePaced, HermiteFilterIndex, true)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each paced step of the session above against the rendering alone at
// the same angle, timed one right after the other, so that a machine
// shared with others slows both alike: the engine into fresh memory as
// RenderRotation measures it, the picture before kept while the next one
// renders (it is on screen in the program) and let go of untimed (there
// history lets it go in the background). The first step, which maps
// fresh memory, is left out. Reports the medians of the step, of the
// rendering and of their ratio per step.
void BM_RotationStepAgainstRendering(benchmark::State& state, int filterIndex) {
    const TSnapshotThreads threads(state);
    const TKelPixelBuffer& image = BenchImage();
    std::vector<double> steps, renderings, ratios;
    for (auto _ : state) {
        TStraighteningSession session;
        if (!session.Open(static_cast<int>(state.range(0)), filterIndex)) {
            state.SkipWithError("no memory for the document");
            break;
        }
        TMemoryRotationTarget target;
        target.Open(image);
        target.KeepCommittedCopy = false;
        TKelRotationEngine engine(&target, &target);
        engine.ThreadCount = static_cast<int>(state.range(0));
        engine.FilterIndex = static_cast<uint8_t>(filterIndex);
        std::unique_ptr<TKelPixelBuffer> previous;
        steps.clear();
        renderings.clear();
        ratios.clear();
        for (int step = 0; step < Steps; ++step) {
            const double stepTime = TimeOf([&] {
                if (!session.Step())
                    state.SkipWithError("a rotation step failed");
            });
            TKelSnapshotCompressor::Instance().WaitIdle();
            // SetImageSize takes the format from the working picture.
            auto shown = std::make_unique<TKelPixelBuffer>();
            shown->SetFormat(image.PixelFormat, TRect{});
            target.Working.swap(shown);
            engine.Angle = StepAngle * (step + 1);
            engine.NeedsRender = true;
            const double renderTime = TimeOf([&] {
                if (!engine.RenderRotation())
                    state.SkipWithError("rendering failed");
            });
            previous = std::move(shown);
            if (step == 0)
                continue;
            steps.push_back(stepTime);
            renderings.push_back(renderTime);
            ratios.push_back(stepTime / renderTime);
        }
    }
    state.counters["step_ms"] = Median(steps);
    state.counters["rendering_ms"] = Median(renderings);
    state.counters["ratio"] = Median(ratios);
}
BENCHMARK_CAPTURE(BM_RotationStepAgainstRendering, Nearest, 0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RotationStepAgainstRendering, Hermite, HermiteFilterIndex)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void SetMegapixels(benchmark::State& state, const TKelPixels& image) {
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(image.Width) * image.Height / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}

// Keeping, compressing, comparing or restoring the bench image, given the
// image and its settled snapshot; false when it failed.
using TSnapshotOperation = bool (*)(TKelLTBitmap& image, TKelImageSnapshot& snapshot);

void BM_Snapshot(benchmark::State& state, TSnapshotOperation operation) {
    const TSnapshotThreads threads(state);
    TKelLTBitmap image;
    TKelImageSnapshot snapshot;
    if (!image.AssignPixels(BenchImage()) || !snapshot.Capture(image)) {
        state.SkipWithError("no memory for the image");
        return;
    }
    TKelSnapshotCompressor::Instance().WaitIdle();
    for (auto _ : state)
        if (!operation(image, snapshot))
            state.SkipWithError("the operation failed");
    SetMegapixels(state, *image.Pixels());
    state.counters["ratio"] =
        static_cast<double>(image.GetHandle().Size) / static_cast<double>(snapshot.Size());
}

// One copy of the picture, for scale: a step makes none (its snapshots and
// the document's committed picture share the picture's memory).
bool Copy(TKelLTBitmap& image, TKelImageSnapshot&) {
    TKelLTBitmap copy;
    return copy.AssignPixels(*image.Pixels());
}

// The background work on one picture.
bool Compress(TKelLTBitmap& image, TKelImageSnapshot&) {
    return TKelCompressedPixels::Compress(*image.Pixels()) != nullptr;
}

// The background check of a snapshot that may equal an earlier one it was
// not taken from (a step's own picture before is known to be the step
// before's picture after): a full comparison with the kept copy.
bool Compare(TKelLTBitmap& image, TKelImageSnapshot& snapshot) {
    TKelImageSnapshot shared;
    if (!shared.Capture(image, snapshot))
        return false;
    TKelSnapshotCompressor::Instance().WaitIdle();
    return shared.SharesWith(snapshot);
}

bool Restore(TKelLTBitmap& image, TKelImageSnapshot& snapshot) {
    return snapshot.RestoreTo(image);
}

BENCHMARK_CAPTURE(BM_Snapshot, Copy, Copy)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Snapshot, Compress, Compress)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Snapshot, Compare, Compare)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Snapshot, Restore, Restore)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
