// What the rotation tool's window shows and does around the tool's logic:
// the angle field, the check boxes, the frame, the progress bar, the
// pending events of a long rendering, and the lines a recorded
// demonstration gets. This base is the tool without a window.
#pragma once

#include "tools/logic/KelToolHooks.h"

#include <optional>
#include <string>

class TKelRotationToolHooks : public TKelToolHooks {
public:
    // The angle field shows degrees (clockwise positive) with one decimal.
    // Setting it must not run the field's change handler.
    virtual void ShowAngle(long double) {}
    // The angle field's value in degrees as read back from its text, so one
    // decimal at most. None without a field: Apply then renders at the
    // accumulated angle exactly.
    virtual std::optional<long double> AngleFieldValue() { return std::nullopt; }
    // The check boxes show what the logic set, without running their change
    // handlers.
    virtual void ShowResample(bool) {}
    virtual void ShowAutoCrop(bool) {}
    // The frame's controls; idle-time updates enable them again.
    virtual void SetFrameEnabled(bool) {}
    // A playing demonstration waits while an execution runs.
    virtual void PauseDemo() {}
    virtual void ResumeDemo() {}
    // The status bar's progress bar: a new count of steps (0: its default)
    // at position 0, and one step.
    virtual void ProgressReset(int) {}
    virtual void ProgressStep() {}
    // Once per output column of an any-angle rendering: repaint, and let
    // Esc reach the tool (it sets CancelRequested).
    virtual void ProcessEvents() {}
    // While a demonstration is recorded: the pointer's move to a control, a
    // script line, a command word.
    virtual void RecordDemoMove(const std::string&) {}
    virtual void RecordDemoLine(const std::string&) {}
    virtual void RecordDemoCommand(const std::string&) {}
};
