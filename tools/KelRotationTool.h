// The rotation tool in the window: its button in the tool panel, its frame
// with previews, angle field and options, its line-drawing control in every
// image view, and the progress bar in the status bar. The turning itself is
// the tool's core; this module is that core's window.
#pragma once

#include "tools/KelPanelTool.h"
#include "tools/KelWindowToolHooks.h"
#include "tools/logic/KelRotationToolHooks.h"
#include "view/geometry/KelMapMode.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

class QProgressBar;
class TKelGraphicsView;
class TKelPixelBuffer;
class TKelPreviewWorker;
struct TKelPreviewPicture;
class TKelRotationToolCore;
class TKelRotationToolFrame;
class TProgressMeter;

class TKelRotationTool : public TKelPanelTool, public TKelWindowToolHooks<TKelRotationToolHooks> {
public:
    // Needs the main window and the tool panel.
    TKelRotationTool();
    ~TKelRotationTool() override;

    TKelGraphicsToolCore& Core() override;
    TKelRotationToolCore& Rotation() { return *RotationCore; }

    // Then the previews of the current document; the grid shows again.
    void Activate() override;
    // The button's hint lists the keys over the view.
    void Localize() override;
    // The previews go and the angle field is emptied.
    void NoDocument() override;
    // Only marks the picture for a new rendering and takes the grid away:
    // the controls stay active and check that the tool is the editor's
    // active tool themselves.
    void Deactivate() override;
    // The grid is drawn over the views: Grid is checked and the tool is the
    // editor's active tool.
    bool GridShown() const;
    // Every view repaints its picture with the grid or without it.
    void RepaintGrid();
    // Then Keep proportions follows Auto Crop.
    void UpdateControls() override;
    // Keep proportions, in a section of the tool's own.
    void LoadSettings(TKelSDFReader& reader) override;
    void SaveSettings(TKelSDFWriter& writer) override;

    // The words and elements of the frame, for demonstrations.
    void RegisterDemoCommands() override;

    // What the core asks of the window.
    // A playing demonstration waits while an execution runs.
    void PauseDemo() override;
    void ResumeDemo() override;
    // Through the demonstrations module, while it records.
    void RecordDemoMove(const std::string& name) override;
    void RecordDemoLine(const std::string& line) override;
    void RecordDemoCommand(const std::string& name) override;
    std::optional<long double> ShowAngle(long double degrees) override;
    // Through the editor, which keeps a fitted view fitted.
    void PictureTurned(TKelGraphicsDocument& document, int oldWidth, int oldHeight) override;
    void ShowResample(bool checked) override;
    void ShowAutoCrop(bool checked) override;
    // Then Keep proportions follows.
    void SetFrameEnabled(bool enabled) override;
    void ProgressReset(int count) override;
    void ProgressStep() override;
    // Repaints and lets Esc through, then whether Esc came; user input other
    // than Esc is dropped meanwhile (eventFilter).
    bool StopRequested() override;
    // Nothing until the tool has been active once.
    void UpdatePreviews(TKelGraphicsDocument* document) override;

    // The current view shows its picture at degrees (clockwise), the angle
    // the user is typing or nudging to, until Apply or Esc: rendered on the
    // preview worker, the newest angle first, into the view only; the
    // document does not change. Nothing while another tool is active or an
    // execution runs.
    void PreviewAngle(long double degrees);
    // Auto Crop or Keep proportions changed: a pending angle is previewed
    // again at once, with the crop as it now is.
    void PreviewOptionsChanged();
    // The preview goes; a rendering under way is not shown.
    void DropPreview() override;
    // Esc over the view or the angle field: the field shows the applied
    // angle again and the preview goes. False when no angle was pending.
    bool DropPendingAngle();
    // The preview to paint over view, nullptr when it has none; offset gets
    // how far the view has scrolled since it was asked for (device pixels).
    const TKelPreviewPicture* ShownPreview(const TKelGraphicsView& view, TPoint& offset);
    TKelPreviewWorker& PreviewWorker() { return *Worker; }
    bool HasPreview() const { return Shown != nullptr; }

    // In the tool panel, which owns it.
    TKelRotationToolFrame* Frame = nullptr;

protected:
    TKelImageToolFrame* ToolFrame() const override;
    // Esc anywhere in the program cancels a running execution. While one
    // runs, every other input is refused: the engine is writing into the
    // document, and a second execution, an undo or a close would pull it
    // away.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks the worker for the preview at PreviewDegrees in the current view.
    void RequestPreview();
    // A rendering finished: shown when it is the newest asked for.
    void PreviewRendered();
    // The rotation control of PreviewView paints over the whole view.
    void MarkPreviewing(bool previewing);
    // The reduced copy of document's original, made when it is missing or
    // out of date.
    void UpdateReduction(const TKelGraphicsDocument& document);

    std::unique_ptr<TKelRotationToolCore> RotationCore;
    // The tool paused the playing demonstration for an execution.
    bool PausedDemo = false;
    // The angle field holds an angle the user typed or nudged to, not yet
    // applied.
    bool AnglePending = false;
    long double PreviewDegrees = 0;
    // The serial of the newest preview asked for; a picture with another
    // is stale.
    uint64_t PreviewSerial = 0;
    QPointer<TKelGraphicsView> PreviewView;
    // Where the view stood when the newest preview was asked for, and when
    // the one shown was.
    TKelMapMode RequestedMapMode;
    TRect RequestedArea;
    TKelMapMode ShownMapMode;
    TRect ShownArea;
    std::unique_ptr<TKelPreviewPicture> Shown;
    // A request for the view as it now stands is on its way.
    bool RequestQueued = false;
    // The original reduced for previews at small zooms, and what it was
    // made from.
    std::shared_ptr<const TKelPixelBuffer> Reduction;
    double ReductionScaleX = 0;
    double ReductionScaleY = 0;
    const TKelGraphicsDocument* ReducedDocument = nullptr;
    uint64_t ReducedGeneration = 0;
    const uint8_t* ReducedBits = nullptr;
    // Last: its thread stops before the rest goes.
    std::unique_ptr<TKelPreviewWorker> Worker;
    // Owned by the main window's status bar.
    QPointer<QProgressBar> ProgressBar;
    std::unique_ptr<TProgressMeter> ProgressMeter;
};
