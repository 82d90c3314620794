// What the rotation tool's window shows and does around the tool's logic:
// the angle field, the check boxes, the frame, the progress of a rendering
// (which the engine reports here directly), and the lines a recorded
// demonstration gets. This base is the tool without a window.
#pragma once

#include "tools/engine/KelRotationProgress.h"
#include "tools/logic/KelToolHooks.h"

#include <optional>
#include <string>

class TKelRotationToolHooks : public TKelToolHooks, public IKelRotationProgress {
public:
    // The angle field shows degrees (clockwise positive) with one decimal.
    // Setting it must not run the field's change handler. Gives the value
    // the field then holds, read back from its text; none without a field.
    virtual std::optional<long double> ShowAngle(long double) { return std::nullopt; }
    // The check boxes show what the logic set, without running their change
    // handlers.
    virtual void ShowResample(bool) {}
    virtual void ShowAutoCrop(bool) {}
    // The picture under a preview of a pending angle changes or goes (an
    // open, a close, an undo or redo): the preview goes with it.
    virtual void DropPreview() {}
    // A turn, or its undo or redo, changed document's picture from
    // oldWidth x oldHeight (image pixels): a view that showed the whole
    // picture fitted shows the new one fitted.
    virtual void PictureTurned(TKelGraphicsDocument&, int /*oldWidth*/, int /*oldHeight*/) {}
    // The frame's controls; idle-time updates enable them again.
    virtual void SetFrameEnabled(bool) {}
    // A playing demonstration waits while an execution runs.
    virtual void PauseDemo() {}
    virtual void ResumeDemo() {}
    // The status bar's progress bar: a new count of steps (0: its default)
    // at position 0, and one step.
    void ProgressReset(int) override {}
    void ProgressStep() override {}
    // Once per output column of an any-angle rendering: repaint, let Esc
    // reach the tool (it sets the core's CancelRequested) and say whether
    // it came. Without a window nothing can ask to stop.
    bool StopRequested() override { return false; }
    // While a demonstration is recorded: the pointer's move to a control, a
    // script line, a command word.
    virtual void RecordDemoMove(const std::string&) {}
    virtual void RecordDemoLine(const std::string&) {}
    virtual void RecordDemoCommand(const std::string&) {}
};
