// The rotation tool without its window: the engine's state bound to the
// document being turned, the execution of a turn as one undoable step, the
// handlers of the tool's frame and line, and what the tool does when a
// document is opened, saved, undone or redone. The window fills the hooks;
// the command-line tool runs the same operations without them.
#pragma once

#include "core/KelTypes.h"
#include "tools/engine/KelRotationEngine.h"
#include "tools/level/KelLevelDetector.h"
#include "tools/logic/KelDocumentRotationTarget.h"
#include "tools/logic/KelGraphicsToolCore.h"
#include "tools/logic/KelRotationToolHooks.h"

#include <optional>

class TKelRotationCommandState;

class TKelRotationToolCore : public TKelGraphicsToolCore {
public:
    // hooks: the window's side; nullptr for none.
    explicit TKelRotationToolCore(TKelRotationToolHooks* hooks = nullptr);

    // Angle = value brought into [-pi, pi]; the angle field shows it. Marks
    // nothing for rendering.
    void SetAngle(long double value);
    // The demonstration word "RotationToolAngle": value (radians,
    // anticlockwise positive) goes into the angle field as if typed there,
    // so the next Apply renders it and records a step undo can take back;
    // Angle stays and no preview starts.
    void DemoAngle(long double value);
    // Delta = the step from the accumulated angle to degrees (clockwise;
    // none: no step), then ExecuteRotation(0).
    bool ApplyAngle(TKelGraphicsDocument& document, std::optional<long double> degrees);
    // Kind 0 renders the original at Angle + Delta (the caller sets Delta);
    // kinds 1-3 (TurnAnticlockwise, TurnHalf, TurnClockwise) turn the
    // picture exactly. One undo state per call. A step that is cancelled
    // (Esc) or fails (memory) is undone and leaves the history. True when
    // the step was made.
    bool ExecuteRotation(TKelGraphicsDocument& document, int kind);
    // Renders the original at Angle + delta (radians, anticlockwise
    // positive), as a typed or drawn angle does.
    bool RenderStep(TKelGraphicsDocument& document, long double delta);
    bool TurnAnticlockwise(TKelGraphicsDocument& document);
    bool HalfTurn(TKelGraphicsDocument& document);
    bool TurnClockwise(TKelGraphicsDocument& document);
    // The step, in radians, that levels a line drawn from start to end
    // (view client coordinates): within +-45 degrees, plumb when the line
    // is at least as steep as it is wide. False for a horizontal or vertical
    // line, which needs nothing.
    static bool LineDelta(const TPoint& start, const TPoint& end, long double& delta);
    // The angle field's value (clockwise degrees) that levels document:
    // the detector's suggestion for its original image, which flips have
    // mirrored too, plus the quarter turns made so far (the field's value
    // to the nearest quarter). The rendered picture is never analysed: its
    // grey corners are straight edges at the current angle. Nothing when
    // no level line is found or the detector is less sure than
    // leastConfidence; suggestion, when given, gets the detector's answer.
    std::optional<long double> LevelAngle(const TKelGraphicsDocument& document,
                                          TKelLevelSuggestion* suggestion = nullptr,
                                          double leastConfidence = LeastLevelConfidence) const;
    // Renders the step of a drawn line; nothing for a line LineDelta
    // refuses.
    bool StraightenLine(TKelGraphicsDocument& document, const TPoint& start, const TPoint& end);
    // After an undo state restored document's picture, which was oldWidth x
    // oldHeight: Delta = delta and the angle moves by it; the previews and
    // the view follow.
    void StepRestored(TKelGraphicsDocument& document, long double delta, int oldWidth,
                      int oldHeight);

    // The frame's handlers; the command handlers record their demonstration
    // word. Apply turns to the degrees the window's angle field holds (none
    // without a field: the accumulated angle exactly).
    bool ApplyButtonClick(TKelGraphicsDocument& document, std::optional<long double> degrees);
    bool ClockwiseClick(TKelGraphicsDocument& document);
    bool HalfTurnClick(TKelGraphicsDocument& document);
    bool AntiClockwiseClick(TKelGraphicsDocument& document);
    void ResampleChange(bool checked);
    void AutoCropChange(bool checked);
    // The automatic crop keeps the picture's proportions; from the next
    // execution on.
    void KeepAspectChange(bool checked);
    // The angle field now holds degrees (typed by the user).
    void AngleFieldChange(long double degrees);
    // Demonstration commands: the check box as given, its change handler
    // when that changes it.
    void SetResample(bool value);
    void SetAutoCrop(bool value);

    void DocumentOpened(TKelGraphicsDocument& document) override;
    void DocumentClosing(TKelGraphicsDocument& document) override;
    // A picture from a nearest-neighbour rendering is rendered again with
    // the filter at the angle the field holds (the accumulated angle without
    // a field) before it is written: one more undo step.
    void DocumentSaving(TKelGraphicsDocument& document) override;
    void BeforeUndo(TKelCommandState* state) override;
    void BeforeRedo(TKelCommandState* state) override;

    // The rotation state: Angle, FilterIndex, AutoCropMode, NeedsRender ...
    TKelRotationEngine Engine;
    // The step the current or last execution adds to Angle, radians.
    long double Delta = 0;
    // The picture shown came from a filtered rendering, or needs none.
    bool RenderedResampled = true;
    // An execution is running.
    bool Busy = false;
    // Esc was pressed during an execution; also true after every execution.
    bool CancelRequested = true;

private:
    // The Resample check box as given; its change handler when that
    // changes it.
    void CheckResample(bool value);
    void CheckAutoCrop(bool value);
    // The end of every execution, also when an error escapes: busy off,
    // cursor back, the state's after side (committed: the step is complete,
    // CaptureAfter), detach, the demonstration goes on. False when the after
    // side could not be kept.
    bool FinishExecution(TKelRotationCommandState& state, bool committed);

    TKelRotationToolHooks& RotationHooks;
    TKelDocumentRotationTarget Target;
    // What the window's angle field holds, as shown or typed; none without
    // a field.
    std::optional<long double> FieldDegrees;
};
