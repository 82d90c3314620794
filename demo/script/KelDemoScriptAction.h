// The actions script lines become. Each is stepped by the player about every
// 10 ms and never blocks: moves and pauses compute from the elapsed
// milliseconds, so a slow step lengthens nothing.
#pragma once

#include "demo/script/KelDemoPlatform.h"
#include "demo/script/KelDemoScript.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKelDemoPlayback;

// Whether an argument is a number (integer or floating).
bool IsDemoNumber(const TKelPropertyValue& value);
// The number of an argument IsDemoNumber accepts.
double DemoNumber(const TKelPropertyValue& value);
// Nearest, halves to even, kept inside 32 bits; 0 for NaN.
int32_t RoundDemoNumber(double value);
// An argument as text: numbers written out (%.15g), empty for none.
std::string DemoArgumentText(const TKelPropertyValue& value);

class TKelDemoScriptAction {
public:
    // A copy of params (none: an empty bag).
    TKelDemoScriptAction(TKelDemoPlayback& playback, const TKelDemoScriptParams* params);
    TKelDemoScriptAction(const TKelDemoScriptAction&) = delete;
    TKelDemoScriptAction& operator=(const TKelDemoScriptAction&) = delete;
    virtual ~TKelDemoScriptAction() = default;

    virtual void Start() {}
    virtual bool IsDone() const { return true; }
    // Starts the action on its first call; every override calls this first.
    virtual void Step();
    virtual void Suspend() {}
    virtual void Resume() {}

    const TKelDemoScriptParams& GetParams() const { return Params; }

protected:
    bool Started = false;
    TKelDemoPlayback& Playback;
    TKelDemoScriptParams Params;
};

// The target of a move or jump: the current point with no arguments, two
// numbers, or a named element located by the player, kept on the screen; an
// element nobody locates reports "Invalid arguments." and gives the current
// point.
TKelDemoPoint DemoMoveTarget(TKelDemoPlayback& playback, const TKelDemoScriptParams& params);

class TKelDemoScriptMouseToAction : public TKelDemoScriptAction {
public:
    using TKelDemoScriptAction::TKelDemoScriptAction;
    void Start() override;
    void Step() override;

private:
    TKelDemoPoint TargetPoint;
};

class TKelDemoScriptMouseSpeedAction : public TKelDemoScriptAction {
public:
    using TKelDemoScriptAction::TKelDemoScriptAction;
    void Start() override;
};

class TKelDemoScriptMouseMoveAction : public TKelDemoScriptAction {
public:
    using TKelDemoScriptAction::TKelDemoScriptAction;
    void Start() override;
    bool IsDone() const override { return Done; }
    void Step() override;
    void Resume() override;

protected:
    TKelDemoPoint StartPoint;
    TKelDemoPoint TargetPoint;
    int32_t Duration = 0; // ms
    int32_t Elapsed = 0;  // ms
    uint32_t LastTick = 0;
    double DeltaX = 0;
    double DeltaY = 0;
    int32_t CurveFactor = 0;
    bool Done = false;
};

class TKelDemoScriptMouseCurvedMoveAction : public TKelDemoScriptMouseMoveAction {
public:
    using TKelDemoScriptMouseMoveAction::TKelDemoScriptMouseMoveAction;
    void Start() override;
};

// Where a move of the given planned length is after elapsed ms: eased (slow
// start, slow end), bowed sideways when curveFactor is not 0 and the move is
// neither horizontal nor vertical.
TKelDemoPoint DemoMovePosition(TKelDemoPoint start, double deltaX, double deltaY,
                               int32_t curveFactor, double fraction);

class TKelDemoScriptPauseAction : public TKelDemoScriptAction {
public:
    using TKelDemoScriptAction::TKelDemoScriptAction;
    void Start() override;
    bool IsDone() const override { return Elapsed >= Duration; }
    void Step() override;
    void Resume() override;

protected:
    int32_t Duration = 0; // ms
    int32_t Elapsed = 0;  // ms
    uint32_t LastTick = 0;
};

class TKelDemoScriptBalloonAction : public TKelDemoScriptPauseAction {
public:
    using TKelDemoScriptPauseAction::TKelDemoScriptPauseAction;
    ~TKelDemoScriptBalloonAction() override;
    void Start() override;
    void Suspend() override;
    void Resume() override;

    const std::string& GetText() const { return Text; }
    int GetPlacement() const { return Placement; }
    int32_t GetDuration() const { return Duration; }

private:
    bool Shown = false;
    TKelDemoPoint Point;
    std::string Text; // UTF-8
    std::unique_ptr<IKelDemoBalloon> Balloon;
    uint8_t Placement = 0;
};

class TKelDemoScriptButtonAction : public TKelDemoScriptAction {
public:
    TKelDemoScriptButtonAction(TKelDemoPlayback& playback, const TKelDemoScriptParams* params,
                               TKelDemoButton button, bool down)
        : TKelDemoScriptAction(playback, params), Button(button), Down(down) {}
    void Step() override;

private:
    TKelDemoButton Button;
    bool Down;
};

class TKelDemoScriptMouseLeftDownAction : public TKelDemoScriptButtonAction {
public:
    TKelDemoScriptMouseLeftDownAction(TKelDemoPlayback& playback,
                                      const TKelDemoScriptParams* params = nullptr)
        : TKelDemoScriptButtonAction(playback, params, TKelDemoButton::Left, true) {}
};

class TKelDemoScriptMouseLeftUpAction : public TKelDemoScriptButtonAction {
public:
    TKelDemoScriptMouseLeftUpAction(TKelDemoPlayback& playback,
                                    const TKelDemoScriptParams* params = nullptr)
        : TKelDemoScriptButtonAction(playback, params, TKelDemoButton::Left, false) {}
};

class TKelDemoScriptMouseRightDownAction : public TKelDemoScriptButtonAction {
public:
    TKelDemoScriptMouseRightDownAction(TKelDemoPlayback& playback,
                                       const TKelDemoScriptParams* params = nullptr)
        : TKelDemoScriptButtonAction(playback, params, TKelDemoButton::Right, true) {}
};

class TKelDemoScriptMouseRightUpAction : public TKelDemoScriptButtonAction {
public:
    TKelDemoScriptMouseRightUpAction(TKelDemoPlayback& playback,
                                     const TKelDemoScriptParams* params = nullptr)
        : TKelDemoScriptButtonAction(playback, params, TKelDemoButton::Right, false) {}
};

class TKelDemoScriptMacroAction : public TKelDemoScriptAction {
public:
    using TKelDemoScriptAction::TKelDemoScriptAction;
    bool IsDone() const override { return Index >= static_cast<int>(Actions.size()); }
    void Step() override;
    void Suspend() override;
    void Resume() override;
    // Appends a sub-action (none is ignored); the macro owns it.
    void Add(std::unique_ptr<TKelDemoScriptAction> action);

protected:
    std::vector<std::unique_ptr<TKelDemoScriptAction>> Actions;
    int Index = 0;
};

// A command word the table does not know: the player's user-command event
// carries it out (and may add sub-actions), else "Unknown command:".
class TKelDemoScriptUserAction : public TKelDemoScriptMacroAction {
public:
    TKelDemoScriptUserAction(TKelDemoPlayback& playback, const TKelDemoScriptParams* params,
                             std::string command)
        : TKelDemoScriptMacroAction(playback, params), Command(std::move(command)) {}
    void Start() override;

    const std::string& GetCommand() const { return Command; }

private:
    std::string Command;
};
