/*
 * Implements the rotation tool's logic. Every turn goes through ExecuteRotation: it binds the
 * target to the document, adds a new rotation state to the history, moves the angle by Delta and
 * runs the engine. FinishExecution then captures the state's after side and unbinds, and a
 * cancelled or failed step is withdrawn. Undo and redo come back through StepRestored. The click
 * and check-box handlers record demonstration lines around the engine settings they change.
 */
#include "tools/logic/KelRotationToolCore.h"

#include "editor/document/KelGraphicsDocument.h"
#include "imaging/KelPixelPermute.h"
#include "tools/engine/KelRotationGeometry.h"
#include "tools/logic/KelRotationCommandState.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// FilterIndex of the Hermite row, AutoCropMode of the automatic crop.
constexpr uint8_t ResampleFilterIndex = 2;
constexpr uint8_t AutoCropOn = 2;

// These shared do-nothing hooks stand in when no window is given, so RotationHooks is always a
// valid reference.
TKelRotationToolHooks NoWindow;

TKelRotationToolHooks& HooksOrNone(TKelRotationToolHooks* hooks) {
    return hooks != nullptr ? *hooks : NoWindow;
}

// What a quarter or half turn adds to the angle, by kind.
long double QuarterTurnStep(int kind) {
    // Anticlockwise is positive: an anticlockwise quarter adds pi/2, and the default case, reached
    // by TurnClockwise, subtracts it.
    switch (kind) {
    case TurnAnticlockwise:
        return Pi / 2;
    case TurnHalf:
        return -Pi;
    default:
        return -Pi / 2;
    }
}

// The general format with 15 significant digits and a decimal point in
// every locale, as demonstration scripts are written.
std::string ScriptNumber(long double value) {
    // to_chars writes no terminating null, so the string is built from text up to result.ptr.
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return std::string(text, result.ptr);
}

} // namespace

TKelRotationToolCore::TKelRotationToolCore(TKelRotationToolHooks* hooks)
    : TKelGraphicsToolCore(&HooksOrNone(hooks)), RotationHooks(HooksOrNone(hooks)) {
    // The engine renders into Target and reports progress to the hooks. Target is bound to a
    // document only during an execution.
    Engine.SetTarget(&Target);
    Engine.SetProgress(&RotationHooks);
}

void TKelRotationToolCore::SetAngle(long double value) {
    Engine.NormalizeAngle(value);
    // FieldDegrees is the value read back from the field, so without a field it becomes nullopt,
    // and Apply then keeps the accumulated angle exactly.
    FieldDegrees = RotationHooks.ShowAngle(AngleToClockwiseDegrees(Engine.Angle));
}

void TKelRotationToolCore::DemoAngle(long double value) {
    const long double degrees = AngleToClockwiseDegrees(value);
    // Without a field the degrees themselves are kept, so a later Apply still turns to them.
    FieldDegrees = RotationHooks.ShowAngle(degrees).value_or(degrees);
    Engine.NeedsRender = true;
}

bool TKelRotationToolCore::ApplyAngle(TKelGraphicsDocument& document,
                                      std::optional<long double> degrees) {
    // No degrees gives Delta 0, an execution at the current angle. Otherwise the step is the
    // difference from Angle, so applying the same degrees twice gives a second step of 0.
    Delta = degrees ? ClockwiseDegreesToAngle(*degrees) - Engine.Angle : 0;
    return ExecuteRotation(document, 0);
}

bool TKelRotationToolCore::ExecuteRotation(TKelGraphicsDocument& document, int kind) {
    // A kind outside 0 to TurnClockwise, or a document without pixels, is refused before anything
    // changes.
    if (kind < 0 || kind > ::TurnClockwise || document.GetImageBuffer() == nullptr)
        return false;
    const int oldWidth = document.Image.Width();
    const int oldHeight = document.Image.Height();
    Attach(document);
    Target.Bind(&document);
    document.Saved = false;
    RotationHooks.SetFrameEnabled(false);
    if (kind != 0)
        Delta = QuarterTurnStep(kind);
    // After the move, state still refers to the same object, which the history now owns.
    auto owned = std::make_unique<TKelRotationCommandState>(*this, document);
    TKelRotationCommandState& state = *owned;
    Target.HandOverPrevious(&state);
    document.AddCommandState(std::move(owned));
    // The angle moves before rendering, so the engine renders at the new Angle.
    SetAngle(Engine.Angle + Delta);

    // A stale true left by the previous execution is cleared for this run.
    CancelRequested = false;
    Busy = true;
    RotationHooks.PauseDemo();
    Hooks().BeginWait();
    RotationHooks.ProgressReset(0);
    bool completed = false;
    // When an error escapes, the after side is still captured (not committed) and the target
    // unbound before the step is withdrawn and the error rethrown.
    try {
        completed = kind == 0 ? Engine.RenderRotation() : Engine.QuarterTurn(kind);
    } catch (...) {
        FinishExecution(state, false);
        Withdraw(document, state);
        throw;
    }
    // FinishExecution is on the left, so it runs even when the engine did not complete. completed
    // stays true only when the engine finished and the after side could be kept.
    completed = FinishExecution(state, completed) && completed;
    // This is read now, before it is set to true below.
    const bool cancelled = CancelRequested;
    if (cancelled || !completed) {
        RotationHooks.ProgressReset(0);
        Withdraw(document, state);
    }

    CancelRequested = true;
    RotationHooks.PictureTurned(document, oldWidth, oldHeight);
    Hooks().UpdatePreviews(&document);
    // DocumentSaving reads this later; it is set even after a cancelled or failed step.
    RenderedResampled = Engine.FilterIndex != 0;
    return completed && !cancelled;
}

bool TKelRotationToolCore::FinishExecution(TKelRotationCommandState& state, bool committed) {
    Busy = false;
    Hooks().EndWait();
    const bool captured = state.CaptureAfter(committed);
    Detach();
    Target.Bind(nullptr);
    RotationHooks.ResumeDemo();
    RotationHooks.ProgressReset(0);
    return captured;
}

bool TKelRotationToolCore::TurnAnticlockwise(TKelGraphicsDocument& document) {
    return ExecuteRotation(document, ::TurnAnticlockwise);
}

bool TKelRotationToolCore::HalfTurn(TKelGraphicsDocument& document) {
    return ExecuteRotation(document, TurnHalf);
}

bool TKelRotationToolCore::TurnClockwise(TKelGraphicsDocument& document) {
    return ExecuteRotation(document, ::TurnClockwise);
}

bool TKelRotationToolCore::LineDelta(const TPoint& start, const TPoint& end, long double& delta) {
    // Both differences are start minus end. Reversing the line negates both, which cancels in the
    // ratios, so either drawing direction gives the same step.
    const long double dx = static_cast<long double>(start.X) - end.X;
    const long double dy = static_cast<long double>(start.Y) - end.Y;
    // This covers a horizontal line, a vertical line and a single point.
    if (dx == 0 || dy == 0)
        return false;
    // For example, (0,0) to (10,2) gives dx -10 and dy -2, so the step is atan(0.2), about 0.197.
    // (0,0) to (2,10) is steep, giving atan(-0.2). At exactly 45 degrees, (0,0) to (5,5), the
    // plumb branch gives atan(-1), -pi/4.
    delta = std::fabs(dx) > std::fabs(dy) ? std::atan(dy / dx) : std::atan(-dx / dy);
    return true;
}

std::optional<long double> TKelRotationToolCore::LevelAngle(const TKelGraphicsDocument& document,
                                                            TKelLevelSuggestion* suggestion,
                                                            double leastConfidence) const {
    const TKelPixels* original = document.GetOriginalBuffer();
    // Without an original image, the default suggestion goes to the caller and to IsReliable.
    const TKelLevelSuggestion found =
        original != nullptr ? DetectLevel(*original) : TKelLevelSuggestion{};
    if (suggestion != nullptr)
        *suggestion = found;
    if (!IsReliable(found, leastConfidence))
        return std::nullopt;
    const long double field = AngleToClockwiseDegrees(Engine.Angle);
    // For example, field 95 and found 3: nearbyint(95/90) is 1, giving 90 + 3 = 93. Field 175 and
    // found 10 give 190, which the wrap below turns into -170, keeping the result in (-180, 180].
    long double total = std::nearbyint(field / 90) * 90 + found.Degrees;
    if (total > 180)
        total -= 360;
    else if (total <= -180)
        total += 360;
    return total;
}

bool TKelRotationToolCore::StraightenLine(TKelGraphicsDocument& document, const TPoint& start,
                                          const TPoint& end) {
    long double delta = 0;
    // && skips the render for a line LineDelta refuses.
    return LineDelta(start, end, delta) && RenderStep(document, delta);
}

bool TKelRotationToolCore::RenderStep(TKelGraphicsDocument& document, long double delta) {
    Delta = delta;
    Engine.NeedsRender = true;
    return ExecuteRotation(document, 0);
}

void TKelRotationToolCore::StepRestored(TKelGraphicsDocument& document, long double delta,
                                        int oldWidth, int oldHeight) {
    Delta = delta;
    // The angle moves by the delta Restore passes, which is negated for an undo.
    SetAngle(Engine.Angle + Delta);
    RotationHooks.PictureTurned(document, oldWidth, oldHeight);
    Hooks().UpdatePreviews(&document);
}

bool TKelRotationToolCore::ApplyButtonClick(TKelGraphicsDocument& document,
                                            std::optional<long double> degrees) {
    // The demonstration word is recorded even when the step was not made.
    const bool made = ApplyAngle(document, degrees);
    RotationHooks.RecordDemoCommand("RotationToolApply");
    return made;
}

bool TKelRotationToolCore::ClockwiseClick(TKelGraphicsDocument& document) {
    Engine.NeedsRender = true;
    const bool made = TurnClockwise(document);
    RotationHooks.RecordDemoCommand("RotationToolClockwise");
    return made;
}

bool TKelRotationToolCore::HalfTurnClick(TKelGraphicsDocument& document) {
    // Unlike the quarter turns, a half turn leaves NeedsRender as it is.
    const bool made = HalfTurn(document);
    RotationHooks.RecordDemoCommand("RotationToolHalfTurn");
    return made;
}

bool TKelRotationToolCore::AntiClockwiseClick(TKelGraphicsDocument& document) {
    Engine.NeedsRender = true;
    const bool made = TurnAnticlockwise(document);
    RotationHooks.RecordDemoCommand("RotationToolAntiClockwise");
    return made;
}

void TKelRotationToolCore::ResampleChange(bool checked) {
    Engine.NeedsRender = true;
    RotationHooks.RecordDemoMove("RotationToolResample");
    // Checked selects the resampling filter; unchecked sets 0. ExecuteRotation turns this into
    // RenderedResampled.
    Engine.FilterIndex = checked ? ResampleFilterIndex : 0;
    RotationHooks.RecordDemoLine(checked ? "RotationToolResampleOn" : "RotationToolResampleOff");
}

void TKelRotationToolCore::AutoCropChange(bool checked) {
    RotationHooks.RecordDemoMove("RotationToolAutoCrop");
    // CheckAutoCrop compares with AutoCropOn, so any other nonzero mode counts as off there.
    Engine.AutoCropMode = checked ? AutoCropOn : 0;
    RotationHooks.RecordDemoLine(checked ? "RotationToolAutoCropOn" : "RotationToolAutoCropOff");
}

void TKelRotationToolCore::KeepAspectChange(bool checked) {
    Engine.KeepAspect = checked;
}

void TKelRotationToolCore::AngleFieldChange(long double degrees) {
    FieldDegrees = degrees;
    RotationHooks.RecordDemoMove("RotationToolAngle");
    // The script line holds radians, anticlockwise positive, while the field holds clockwise
    // degrees.
    RotationHooks.RecordDemoLine("RotationToolAngle " +
                                 ScriptNumber(ClockwiseDegreesToAngle(degrees)));
    Engine.NeedsRender = true;
}

void TKelRotationToolCore::CheckResample(bool value) {
    // When nothing changes, neither the check box nor the handler runs, so no demonstration lines
    // are recorded.
    if ((Engine.FilterIndex != 0) == value)
        return;
    RotationHooks.ShowResample(value);
    ResampleChange(value);
}

void TKelRotationToolCore::CheckAutoCrop(bool value) {
    if ((Engine.AutoCropMode == AutoCropOn) == value)
        return;
    RotationHooks.ShowAutoCrop(value);
    AutoCropChange(value);
}

void TKelRotationToolCore::SetResample(bool value) {
    CheckResample(value);
    // NeedsRender is set even when the check box already matched value.
    Engine.NeedsRender = true;
}

void TKelRotationToolCore::SetAutoCrop(bool value) {
    CheckAutoCrop(value);
}

void TKelRotationToolCore::DocumentOpened(TKelGraphicsDocument& document) {
    RotationHooks.DropPreview();
    SetAngle(0);
    // A freshly opened picture needs no filtered rendering before a save.
    RenderedResampled = true;
    Engine.NeedsRender = true;
    Busy = false;
    // Busy and CancelRequested go back to the values every execution leaves.
    CancelRequested = true;
    Hooks().UpdatePreviews(&document);
}

void TKelRotationToolCore::DocumentSaving(TKelGraphicsDocument& document) {
    // Only a picture from an unfiltered rendering is rendered again.
    if (RenderedResampled)
        return;
    const bool resample = Engine.FilterIndex != 0;
    // Resample is forced on for the extra step and set back afterwards through CheckResample, so
    // the check box follows. The step leaves RenderedResampled true, so a second save does not
    // repeat it.
    CheckResample(true);
    ApplyButtonClick(document, FieldDegrees);
    CheckResample(resample);
}

void TKelRotationToolCore::DocumentClosing(TKelGraphicsDocument& document) {
    RotationHooks.DropPreview();
    TKelGraphicsToolCore::DocumentClosing(document);
}

void TKelRotationToolCore::BeforeUndo(TKelCommandState*) {
    // The preview is dropped before the history moves, and the engine is marked for rendering.
    RotationHooks.DropPreview();
    Engine.NeedsRender = true;
}

void TKelRotationToolCore::BeforeRedo(TKelCommandState*) {
    RotationHooks.DropPreview();
    Engine.NeedsRender = true;
}
