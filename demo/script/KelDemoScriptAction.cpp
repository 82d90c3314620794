/*
 * Implements the script actions the player steps once per tick. The base Step runs Start on the
 * first call, and the player drops an action once IsDone. Arguments are TKelPropertyValue
 * variants, and the number helpers accept int32 or double and round with clamping. Moves ease from
 * start to target over a time derived from distance and mouse speed. Pauses and balloons count
 * milliseconds between ticks and restart their clock on Resume. Button actions send one press or
 * release, and a macro steps its sub-actions in order, passing Suspend and Resume to the current
 * one.
 */
#include "demo/script/KelDemoScriptAction.h"

#include "demo/script/KelDemoPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <variant>

// Only int32 and double count as numbers; numeric text does not.
bool IsDemoNumber(const TKelPropertyValue& value) {
    return std::holds_alternative<int32_t>(value) || std::holds_alternative<double>(value);
}

double DemoNumber(const TKelPropertyValue& value) {
    if (const auto* integer = std::get_if<int32_t>(&value))
        return *integer;
    return std::get<double>(value);
}

int32_t RoundDemoNumber(double value) {
    // Clamping to the int32 range comes before the conversion, and NaN gives 0. nearbyint in the
    // default rounding mode sends halves to even: 2.5 gives 2, 3.5 gives 4.
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::nearbyint(std::fmin(std::fmax(value, low), high)));
}

std::string DemoArgumentText(const TKelPropertyValue& value) {
    if (const auto* integer = std::get_if<int32_t>(&value))
        return std::to_string(*integer);
    if (const auto* floating = std::get_if<double>(&value)) {
        char buffer[32];
        // With 15 significant digits, 0.1 prints as "0.1" and 1e20 as "1e+20".
        std::snprintf(buffer, sizeof(buffer), "%.15g", *floating);
        return buffer;
    }
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return {};
}

namespace {

// Seconds in argument index as milliseconds; def when not numeric.
int32_t Milliseconds(const TKelDemoScriptParams& params, int index, int32_t def) {
    const TKelPropertyValue value = params.GetValue(index);
    // For example, 2.5 seconds gives 2500 ms.
    return IsDemoNumber(value) ? RoundDemoNumber(DemoNumber(value) * 1000) : def;
}

// The pointer stops at the screen's edge; so does a move, which would
// otherwise last as long as its distance, however far.
TKelDemoPoint OnScreen(IKelDemoPlatform& platform, TKelDemoPoint point) {
    const TRect screen = platform.GetScreenRect();
    // An empty screen rectangle means no limits at all.
    if (screen.IsEmpty())
        return point;
    // Right and Bottom are exclusive, so the last pixel is at Right - 1 and Bottom - 1.
    return {std::clamp(point.X, screen.Left, screen.Right - 1),
            std::clamp(point.Y, screen.Top, screen.Bottom - 1)};
}

} // namespace

TKelDemoScriptAction::TKelDemoScriptAction(TKelDemoPlayback& playback,
                                           const TKelDemoScriptParams* params)
    : Playback(playback) {
    Params.Assign(params);
}

void TKelDemoScriptAction::Step() {
    // Start runs on the first Step, not at construction, so it reads the pointer and clock only
    // when its line is reached.
    if (!Started) {
        Started = true;
        Start();
    }
}

TKelDemoPoint DemoMoveTarget(TKelDemoPlayback& playback, const TKelDemoScriptParams& params) {
    const TKelDemoPoint current = playback.GetCursorPoint();
    // With no arguments, the target is the pointer itself, a move of zero distance.
    if (params.Count() == 0)
        return current;
    const TKelPropertyValue x = params.GetValue(0);
    const TKelPropertyValue y = params.GetValue(1);
    // Two numbers are screen coordinates; anything else names an element that OnLocate must find.
    if (IsDemoNumber(x) && IsDemoNumber(y))
        return OnScreen(playback.GetPlatform(),
                        {RoundDemoNumber(DemoNumber(x)), RoundDemoNumber(DemoNumber(y))});
    TKelDemoPoint point = current;
    if (playback.Locate(params, point))
        return OnScreen(playback.GetPlatform(), point);
    // The move still gets the current point, so it covers no distance even if OnError lets
    // playback go on.
    playback.ReportError("Invalid arguments.");
    return current;
}

void TKelDemoScriptMouseToAction::Start() {
    TargetPoint = DemoMoveTarget(Playback, Params);
}

void TKelDemoScriptMouseToAction::Step() {
    TKelDemoScriptAction::Step();
    // The pointer jumps straight to the target, and each step sets it there again.
    Playback.SetCursorPoint(TargetPoint);
}

void TKelDemoScriptMouseSpeedAction::Start() {
    const TKelPropertyValue value = Params.GetValue(0);
    if (IsDemoNumber(value))
        Playback.SetMouseSpeed(
            static_cast<uint16_t>(static_cast<uint32_t>(RoundDemoNumber(DemoNumber(value)))));
}

void TKelDemoScriptMouseMoveAction::Start() {
    StartPoint = Playback.GetCursorPoint();
    TargetPoint = DemoMoveTarget(Playback, Params);
    // The differences are taken in double precision, so that even far-apart points cannot overflow
    // int32.
    DeltaX = static_cast<double>(TargetPoint.X) - StartPoint.X;
    DeltaY = static_cast<double>(TargetPoint.Y) - StartPoint.Y;
    const double distance = std::sqrt(DeltaX * DeltaX + DeltaY * DeltaY);
    Done = distance == 0;
    if (!Done) {
        LastTick = Playback.GetPlatform().GetTickCount();
        Elapsed = 0;
        // The time grows with distance and shrinks with speed: 300 pixels at speed 5 takes 1200
        // ms, and at speed 10, 600 ms.
        Duration = RoundDemoNumber(distance * 20 / Playback.GetMouseSpeed());
        // Too fast to be seen: the move ends at once rather than divide by 0.
        Done = Duration <= 0;
    }
}

TKelDemoPoint DemoMovePosition(TKelDemoPoint start, double deltaX, double deltaY,
                               int32_t curveFactor, double fraction) {
    const double t = fraction;
    // Quadratic ease in and out: t of 0.25, 0.5 and 0.75 gives 0.125, 0.5 and 0.875.
    const double e = t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    double offX = 0;
    double offY = 0;
    // The bulge is zero at both ends and peaks when e is 0.5; its size k is the smaller delta over
    // the factor. With deltas 300 and 400 and factor 3, k is 100, so at the midpoint offX is 80
    // and offY is 60.
    if (curveFactor != 0 && deltaX != 0 && deltaY != 0) {
        const double len = std::sqrt(deltaX * deltaX + deltaY * deltaY);
        const double k = std::fmin(std::fabs(deltaX), std::fabs(deltaY)) / curveFactor;
        const double s = std::sin(std::numbers::pi * e);
        offX = s * deltaY * k / len;
        offY = s * deltaX * k / len;
    }
    return {RoundDemoNumber(RoundDemoNumber(deltaX * e + offX) + static_cast<double>(start.X)),
            RoundDemoNumber(RoundDemoNumber(deltaY * e + offY) + static_cast<double>(start.Y))};
}

void TKelDemoScriptMouseMoveAction::Step() {
    TKelDemoScriptAction::Step();
    TKelDemoPoint position = TargetPoint;
    if (!Done) {
        const uint32_t now = Playback.GetPlatform().GetTickCount();
        // Unsigned subtraction gives the right difference even when the tick counter wraps.
        const uint32_t d = now - LastTick;
        const double t = (static_cast<double>(Elapsed) + d) / Duration;
        // Once the time is up, position keeps its initial value, so the move ends exactly on the
        // target.
        if (t >= 1) {
            Done = true;
        } else {
            position = DemoMovePosition(StartPoint, DeltaX, DeltaY, CurveFactor, t);
            Elapsed += static_cast<int32_t>(d);
            LastTick += d;
        }
    }
    // The pointer is set on the finishing step too, which places it on the target.
    Playback.SetCursorPoint(position);
}

void TKelDemoScriptMouseMoveAction::Resume() {
    // Restarting the clock keeps time spent paused out of the move.
    LastTick = Playback.GetPlatform().GetTickCount();
}

void TKelDemoScriptMouseCurvedMoveAction::Start() {
    TKelDemoScriptMouseMoveAction::Start();
    CurveFactor = 3;
}

void TKelDemoScriptPauseAction::Start() {
    // One second when the argument is missing or not a number.
    Duration = Milliseconds(Params, 0, 1000);
    Elapsed = 0;
    LastTick = Playback.GetPlatform().GetTickCount();
}

void TKelDemoScriptPauseAction::Step() {
    TKelDemoScriptAction::Step();
    if (!IsDone()) {
        const uint32_t now = Playback.GetPlatform().GetTickCount();
        // The sum is done in 64 bits and capped at the int32 maximum, so a very long pause cannot
        // overflow.
        const int64_t elapsed = static_cast<int64_t>(Elapsed) + (now - LastTick);
        Elapsed =
            static_cast<int32_t>(std::min<int64_t>(elapsed, std::numeric_limits<int32_t>::max()));
        LastTick = now;
        // The user cannot move the pointer away during a pause.
        Playback.SetCursorPoint(Playback.GetCursorPoint());
    }
}

void TKelDemoScriptPauseAction::Resume() {
    LastTick = Playback.GetPlatform().GetTickCount();
}

TKelDemoScriptBalloonAction::~TKelDemoScriptBalloonAction() {
    // A balloon action that never started has nothing to restore.
    if (!Balloon)
        return;
    IKelDemoPlatform& platform = Playback.GetPlatform();
    platform.SetHintsEnabled(true);
    Balloon.reset();
    // The system cursor is shown again only if this balloon hid it, which keeps the platform's
    // show and hide counts balanced.
    if (Shown)
        platform.ShowSystemCursor(true);
}

void TKelDemoScriptBalloonAction::Start() {
    Duration = 3000;
    Placement = 0;
    if (Params.Count() > 0) {
        const TKelPropertyValue message = Params.GetValue(0);
        Text = DemoArgumentText(message);
        // The first '.' becomes the program's separator: with "," as separator, 2.5 shows as
        // "2,5".
        if (std::holds_alternative<double>(message)) {
            // Written with a full stop in the script, read in the user's language.
            if (const size_t point = Text.find('.'); point != std::string::npos)
                Text.replace(point, 1, Playback.DecimalSeparator);
        } else if (Text.size() > 1 && Text.front() == '%') {
            Text = Playback.GetLocalText(std::string_view(Text).substr(1));
        } else {
            Text = Playback.DecodeScriptText(Text);
        }
    }
    Duration = Milliseconds(Params, 1, Duration);
    const TKelPropertyValue placement = Params.GetValue(2);
    // Placements above 0 and up to 4 are accepted and rounded: 2.4 gives 2.
    if (IsDemoNumber(placement) && DemoNumber(placement) > 0 && DemoNumber(placement) <= 4)
        Placement = static_cast<uint8_t>(RoundDemoNumber(DemoNumber(placement)));
    Point = Playback.GetCursorPoint();
    IKelDemoPlatform& platform = Playback.GetPlatform();
    Balloon = platform.CreateBalloon();
    // An empty message shows nothing and begins with its whole duration already elapsed.
    if (!Text.empty()) {
        platform.SetHintsEnabled(false);
        Balloon->ShowBalloon(Point.X, Point.Y, Placement, Text);
        platform.ShowSystemCursor(false);
        // Shown records that hints are off and the cursor is hidden, so Suspend and the destructor
        // undo this only once.
        Shown = true;
        Elapsed = 0;
        LastTick = platform.GetTickCount();
    } else {
        Elapsed = Duration;
    }
}

void TKelDemoScriptBalloonAction::Suspend() {
    if (!Shown)
        return;
    IKelDemoPlatform& platform = Playback.GetPlatform();
    platform.SetHintsEnabled(true);
    // While the player is paused, the balloon is hidden and the hints and cursor return.
    Balloon->HideBalloon();
    platform.ShowSystemCursor(true);
    Shown = false;
}

void TKelDemoScriptBalloonAction::Resume() {
    // The base Resume restarts the clock; the balloon is shown again only if it has text and is
    // hidden.
    TKelDemoScriptPauseAction::Resume();
    if (Shown || !Balloon || Text.empty())
        return;
    IKelDemoPlatform& platform = Playback.GetPlatform();
    platform.SetHintsEnabled(false);
    Balloon->ShowBalloon(Point.X, Point.Y, Placement, Text);
    platform.ShowSystemCursor(false);
    Shown = true;
}

void TKelDemoScriptButtonAction::Step() {
    TKelDemoScriptAction::Step();
    // The button event goes to the player's own pointer position.
    Playback.GetPlatform().SendMouseButton(Button, Down, Playback.GetCursorPoint());
}

void TKelDemoScriptMacroAction::Step() {
    TKelDemoScriptAction::Step();
    if (IsDone())
        return;
    // Only the current sub-action steps each tick: a click spends its move's ticks, then one tick
    // per button.
    Actions[Index]->Step();
    if (Actions[Index]->IsDone())
        ++Index;
}

// A balloon among the sub-actions hides while the player pauses.
void TKelDemoScriptMacroAction::Suspend() {
    if (!IsDone())
        Actions[Index]->Suspend();
}

void TKelDemoScriptMacroAction::Resume() {
    if (!IsDone())
        Actions[Index]->Resume();
}

void TKelDemoScriptMacroAction::Add(std::unique_ptr<TKelDemoScriptAction> action) {
    // Null actions are skipped, so Actions never holds an empty slot.
    if (action)
        Actions.push_back(std::move(action));
}

void TKelDemoScriptUserAction::Start() {
    // An unhandled command is reported with its word in quotes, and OnError decides whether
    // playback stops.
    if (!Playback.UserCommand(*this))
        Playback.ReportError("Unknown command: \"" + GetCommand() + "\"");
}
