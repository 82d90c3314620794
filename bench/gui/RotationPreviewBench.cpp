// From a bracket key over the view to the view repainted with the preview
// of the new pending angle: the program in its window with the 20 MP
// sample at best fit in a view of about 1600 x 1000, the rotation tool
// active. Each iteration sends one key press, waits for the preview worker,
// delivers its result and repaints the view. Arg: threads of one preview
// rendering. FirstKey makes the reduced copy of the original again each
// time, as the first key after an open does; ActualSize previews the part
// of the original the view shows at 1:1, copied for each key.
#include "app/Model.h"
#include "app/framework/KelApplication.h"
#include "app/framework/KelMainForm.h"
#include "bench/gui/GuiBench.h"
#include "core/KelLocalizer.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tools/KelRotationTool.h"
#include "tools/engine/KelRotationPreview.h"
#include "view/KelGraphicsView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int ViewWidth = 1600;
constexpr int ViewHeight = 1000;

struct TProgram {
    QTemporaryDir Settings;
    std::unique_ptr<TKelApplication> Application;
    TKelRotationTool* Tool = nullptr;
    TKelGraphicsView* View = nullptr;
    bool Ready = false;

    TProgram() {
        setenv("XDG_CONFIG_HOME", Settings.path().toLocal8Bit().constData(), 1);
        CreateProgramLocalizer();
        Application = std::make_unique<TKelApplication>();
        Application->CreateModule<TModule>();
        Application->LoadAllSettings();
        for (int i = 0; i < Application->GetComponentCount() && Tool == nullptr; ++i)
            Tool = dynamic_cast<TKelRotationTool*>(Application->GetComponent(i));
        if (Tool == nullptr || MainForm == nullptr || GraphicsEditor == nullptr)
            return;
        MainForm->resize(ViewWidth + 300, ViewHeight + 150);
        MainForm->show();
        if (!GraphicsEditor->OpenFile(QStringLiteral(VERLOME_BENCH_PHOTO)))
            return;
        QApplication::processEvents();
        View = GraphicsEditor->CurrentGraphicsView();
        if (View == nullptr)
            return;
        // The window grows by what the view lacks.
        MainForm->resize(MainForm->width() + ViewWidth - View->width(),
                         MainForm->height() + ViewHeight - View->height());
        QApplication::processEvents();
        GraphicsEditor->BestFitClick();
        Tool->Select();
        QApplication::processEvents();
        Ready = true;
    }
    ~TProgram() {
        for (const auto& document : GraphicsEditor->Documents)
            document->Saved = true;
        Application.reset();
        SetLocalizer(nullptr);
    }
};

TProgram& Program() {
    static std::unique_ptr<TProgram> program;
    if (!program) {
        program = std::make_unique<TProgram>();
        AtGuiBenchEnd([] { program.reset(); });
    }
    return *program;
}

enum TCase { BestFit, FirstKey, ActualSize };

void KeyToRepaint(benchmark::State& state, TCase what) {
    TProgram& program = Program();
    if (!program.Ready) {
        state.SkipWithError("the program did not open the sample");
        return;
    }
    if (what == ActualSize)
        GraphicsEditor->ActualSizeClick();
    else
        GraphicsEditor->BestFitClick();
    QApplication::processEvents();
    const bool firstKey = what == FirstKey;
    TKelPreviewWorker& worker = program.Tool->PreviewWorker();
    worker.ThreadCount = static_cast<int>(state.range(0));
    TKelGraphicsView& view = *program.View;
    int key = Qt::Key_BracketRight;
    for (auto _ : state) {
        if (firstKey)
            ++view.Document.OriginalGeneration;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        worker.WaitIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        view.repaint();
        state.PauseTiming();
        if (!program.Tool->HasPreview())
            state.SkipWithError("no preview was shown");
        // Back and forth over a few degrees.
        key = key == Qt::Key_BracketRight ? Qt::Key_BracketLeft : Qt::Key_BracketRight;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["ViewMP"] =
        static_cast<double>(view.ClientDeviceWidth()) * view.ClientDeviceHeight() / 1e6;
}

} // namespace

BENCHMARK_CAPTURE(KeyToRepaint, BestFit, BestFit)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(KeyToRepaint, FirstKey, FirstKey)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(KeyToRepaint, ActualSize, ActualSize)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
