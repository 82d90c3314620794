// Plays a demonstration script line by line, one small step per Tick, and
// records lines while the user works. Everything runs on the user-interface
// thread; the platform paces the ticks.
#pragma once

#include "demo/script/KelDemoPlatform.h"
#include "demo/script/KelDemoScript.h"
#include "demo/script/KelDemoScriptAction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TKelLocalizer;

enum class TKelDemoState { Idle = 0, Playing = 1, Paused = 2, Stopped = 3, Recording = 4 };

class TKelDemoPlayback {
public:
    explicit TKelDemoPlayback(IKelDemoPlatform& platform);
    TKelDemoPlayback(const TKelDemoPlayback&) = delete;
    TKelDemoPlayback& operator=(const TKelDemoPlayback&) = delete;
    // Ends a playback still running (the platform stops pacing it).
    ~TKelDemoPlayback();

    // The script played or recorded into (the player's own copy).
    TKelDemoScript Script;
    // Whether recorders add a balloon line to each recorded command.
    bool ShowMessages = true;
    // The language of the script's localized texts; none: 1033.
    const TKelLocalizer* Localizer = nullptr;
    // The program language's decimal separator (UTF-8), in a number a
    // Message shows.
    std::string DecimalSeparator = ".";

    std::function<void(TKelDemoPlayback&, bool& cancel)> OnBeforePlay;
    std::function<void(TKelDemoPlayback&)> OnPause;
    std::function<void(TKelDemoPlayback&)> OnResume;
    std::function<void(TKelDemoPlayback&, bool& stop)> OnStopQuery;
    std::function<void(TKelDemoPlayback&, const std::string& message, const std::string& line,
                       bool& stop)>
        OnError;
    std::function<void(TKelDemoPlayback&)> OnFinish;
    std::function<void(TKelDemoPlayback&, const TKelDemoScriptParams& params, TKelDemoPoint& point,
                       bool& found)>
        OnLocate;
    std::function<void(TKelDemoPlayback&, const std::string& command,
                       const TKelDemoScriptParams& params, TKelDemoScriptUserAction& action,
                       bool& handled)>
        OnUserCommand;
    std::function<void(TKelDemoPlayback&)> OnStartRecording;
    std::function<void(TKelDemoPlayback&)> OnStopRecording;
    std::function<void(TKelDemoPlayback&, int index, const std::string& line)> OnRecordLine;

    void SetScript(const TKelDemoScript& source) { Script.Assign(source); }
    // False when already playing or recording; true (without starting) when
    // OnBeforePlay cancels.
    bool Play(int fromLine);
    // Whether playback is being stopped (OnStopQuery may refuse).
    bool Stop();
    // Nested: each Pause needs its Resume.
    void Pause();
    void Resume();
    // One step of playback; whether ticks should go on.
    bool Tick();
    // Stops playback unless OnError clears stop.
    void ReportError(const std::string& message);

    bool IsPlaying() const {
        return State == TKelDemoState::Playing || State == TKelDemoState::Paused;
    }
    bool IsRecording() const { return State == TKelDemoState::Recording; }
    // Recorded lines go in at atLine; a negative or too large one appends.
    bool StartRecording(int atLine);
    void StopRecording();
    // Callers check IsRecording first.
    void RecordLine(const std::string& line);

    TKelDemoPoint GetCursorPoint() const { return CursorPoint; }
    void SetCursorPoint(TKelDemoPoint point);
    uint16_t GetMouseSpeed() const { return MouseSpeed; }
    // 0 leaves the speed as it is.
    void SetMouseSpeed(uint16_t value);
    // The action of a script line; none for a blank or comment line.
    std::unique_ptr<TKelDemoScriptAction> CreateAction(std::string_view line);

    TKelDemoState GetState() const { return State; }
    int32_t GetCurrentLine() const { return CurrentLine; }
    int32_t GetRecordIndex() const { return RecordIndex; }
    int32_t GetPauseCount() const { return PauseCount; }
    TKelDemoScriptAction* GetCurrentAction() const { return CurrentAction.get(); }
    IKelDemoPlatform& GetPlatform() const { return Platform; }
    // The script's localized text of key in the localizer's language, UTF-8.
    std::string GetLocalText(std::string_view key) const;
    // Text of a script line as UTF-8: taken as it is from a UTF-8 script,
    // else from the code page of the localizer's language.
    std::string DecodeScriptText(std::string_view text) const;
    // OnLocate asked for the element argument 0 names.
    bool Locate(const TKelDemoScriptParams& params, TKelDemoPoint& point);
    // OnUserCommand; whether someone carried the command out.
    bool UserCommand(TKelDemoScriptUserAction& action);

private:
    void Unhook();

    IKelDemoPlatform& Platform;
    int32_t CurrentLine = 0;
    int32_t RecordIndex = 0;
    TKelDemoState State = TKelDemoState::Idle;
    int32_t PauseCount = 0;
    std::unique_ptr<TKelDemoScriptAction> CurrentAction;
    uint16_t MouseSpeed = 5;
    TKelDemoPoint CursorPoint;
    bool Hooked = false;
};
