// The rotation tool in the window: its button in the tool panel, its frame
// with previews, angle field and options, its line-drawing control in every
// image view, and the progress bar in the status bar. The turning itself is
// the tool's core; this module is that core's window.
#pragma once

#include "tools/KelPanelTool.h"
#include "tools/KelWindowToolHooks.h"
#include "tools/logic/KelRotationToolHooks.h"

#include <QPointer>

#include <memory>
#include <optional>

class QProgressBar;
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

    // What the core asks of the window.
    std::optional<long double> ShowAngle(long double degrees) override;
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
    std::unique_ptr<TKelRotationToolCore> RotationCore;
    // Owned by the main window's status bar.
    QPointer<QProgressBar> ProgressBar;
    std::unique_ptr<TProgressMeter> ProgressMeter;
};
