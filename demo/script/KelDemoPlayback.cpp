/*
 * Plays and records demonstration scripts. Play hooks the platform, which then calls Tick about
 * every 10 ms. Each Tick makes the action for CurrentLine when none is running, steps it once, and
 * moves to the next line once it is done, until the lines run out. Pause and Resume nest through
 * PauseCount and suspend or resume the running action. Stop and ReportError pause, ask their
 * callback, may set Stopped, and resume; the next Tick unhooks. Recording inserts lines into the
 * script at RecordIndex. TableAction turns command words into actions, and the callbacks answer
 * element lookups and user commands.
 */
#include "demo/script/KelDemoPlayback.h"

#include "core/KelLocalizer.h"
#include "core/KelSmallFile.h"
#include "core/KelUnicode.h"
#include "demo/script/KelDemoScriptParser.h"

#include <algorithm>

namespace {

// The command words with actions of their own; any other word is a user command.
std::unique_ptr<TKelDemoScriptAction>
TableAction(TKelDemoPlayback& playback, const std::string& word, const TKelDemoScriptParams* args) {
    using TMacro = TKelDemoScriptMacroAction;
    // Builds a macro that runs its parts in order, one at a time; the fold expression adds each
    // part, and the macro itself gets no arguments.
    const auto macro = [&](auto... parts) {
        auto result = std::make_unique<TMacro>(playback, nullptr);
        (result->Add(std::move(parts)), ...);
        return result;
    };
    // Each call builds a fresh action, so every part of a macro is its own object even when two
    // parts are the same kind.
    const auto move = [&] {
        return std::make_unique<TKelDemoScriptMouseMoveAction>(playback, args);
    };
    const auto curved = [&] {
        return std::make_unique<TKelDemoScriptMouseCurvedMoveAction>(playback, args);
    };
    const auto leftDown = [&] {
        return std::make_unique<TKelDemoScriptMouseLeftDownAction>(playback);
    };
    const auto leftUp = [&] { return std::make_unique<TKelDemoScriptMouseLeftUpAction>(playback); };

    if (word == "PAUSE")
        return std::make_unique<TKelDemoScriptPauseAction>(playback, args);
    if (word == "MESSAGE")
        return std::make_unique<TKelDemoScriptBalloonAction>(playback, args);
    if (word == "MOUSETO")
        return std::make_unique<TKelDemoScriptMouseToAction>(playback, args);
    if (word == "MOUSEMOVE")
        return move();
    if (word == "MOUSECURVEDMOVE")
        return curved();
    // A click moves to the arguments' point, then presses and releases there; each button action
    // takes one tick.
    if (word == "MOUSECLICK" || word == "MOUSELEFTCLICK")
        return macro(move(), leftDown(), leftUp());
    // A drag presses where the pointer already is, moves along a curve to the arguments' point,
    // and releases there.
    if (word == "MOUSEDRAG" || word == "MOUSEDRAGANDDROP")
        return macro(leftDown(), curved(), leftUp());
    if (word == "MOUSEDBLCLICK" || word == "MOUSELEFTDBLCLICK")
        return macro(curved(), leftDown(), leftUp(), leftDown(), leftUp());
    if (word == "MOUSERIGHTCLICK")
        return macro(curved(), std::make_unique<TKelDemoScriptMouseRightDownAction>(playback),
                     std::make_unique<TKelDemoScriptMouseRightUpAction>(playback));
    // The single button words get the line's arguments; the button parts of macros above get none.
    if (word == "MOUSEDOWN" || word == "MOUSELEFTDOWN")
        return std::make_unique<TKelDemoScriptMouseLeftDownAction>(playback, args);
    if (word == "MOUSEUP" || word == "MOUSELEFTUP")
        return std::make_unique<TKelDemoScriptMouseLeftUpAction>(playback, args);
    if (word == "MOUSERIGHTDOWN")
        return std::make_unique<TKelDemoScriptMouseRightDownAction>(playback, args);
    if (word == "MOUSERIGHTUP")
        return std::make_unique<TKelDemoScriptMouseRightUpAction>(playback, args);
    if (word == "MOUSESPEED")
        return std::make_unique<TKelDemoScriptMouseSpeedAction>(playback, args);
    // Any other word is resolved only when the action starts: OnUserCommand must handle it, or an
    // unknown-command error is reported.
    return std::make_unique<TKelDemoScriptUserAction>(playback, args, word);
}

} // namespace

TKelDemoPlayback::TKelDemoPlayback(IKelDemoPlatform& platform) : Platform(platform) {
    // New makes sure the Info and Script sections exist, so ScriptLines is set before any Play or
    // RecordLine.
    Script.New();
}

TKelDemoPlayback::~TKelDemoPlayback() {
    // The action goes first while the playback it refers to is whole; a balloon action's
    // destructor re-enables hints and the system cursor.
    CurrentAction.reset();
    if (Hooked)
        Platform.EndPlayback();
}

bool TKelDemoPlayback::Play(int fromLine) {
    if (IsPlaying() || IsRecording())
        return false;
    bool cancel = false;
    if (OnBeforePlay)
        OnBeforePlay(*this, cancel);
    if (cancel)
        return true;
    // A pause left over from an earlier playback must not hold this one, nor
    // the action and watch of one stopped before its last tick ran.
    PauseCount = 0;
    CurrentAction.reset();
    Unhook();
    State = TKelDemoState::Playing;
    CurrentLine = fromLine;
    // Moves start from where the real pointer is when playback begins.
    CursorPoint = Platform.GetSystemCursorPos();
    // Hooked records that an EndPlayback is owed; Unhook and the destructor send it exactly once.
    Hooked = true;
    Platform.BeginPlayback();
    return true;
}

void TKelDemoPlayback::Unhook() {
    if (Hooked) {
        Hooked = false;
        Platform.EndPlayback();
    }
}

bool TKelDemoPlayback::Tick() {
    if (State == TKelDemoState::Playing) {
        if (!CurrentAction) {
            // A null ScriptLines, left when the editor deleted the section, counts as zero lines,
            // so playback finishes at once.
            const int lines = Script.ScriptLines ? static_cast<int>(Script.ScriptLines->size()) : 0;
            if (CurrentLine >= 0 && CurrentLine < lines) {
                // Blank and comment lines yield no action; the counter below then advances without
                // a step, costing one tick per such line.
                CurrentAction = CreateAction((*Script.ScriptLines)[CurrentLine]);
            } else {
                State = TKelDemoState::Idle;
                Unhook();
                if (OnFinish)
                    OnFinish(*this);
                // OnFinish may start playback again through Play; in that case the ticks go on.
                return IsPlaying();
            }
        }
        if (CurrentAction) {
            // The step may stop the player (an error) or free nothing else;
            // keep the action alive across it.
            TKelDemoScriptAction* action = CurrentAction.get();
            action->Step();
            if (CurrentAction.get() == action && action->IsDone())
                CurrentAction.reset();
        }
        // The line advances only once no action remains; a running action keeps CurrentLine where
        // it is.
        if (!CurrentAction)
            ++CurrentLine;
    }
    // Also right after an error in this tick's step stopped the player: no
    // tick follows one that ends playback, so nothing may be left hooked.
    if (State == TKelDemoState::Stopped) {
        Unhook();
        CurrentAction.reset();
    }
    return IsPlaying();
}

// PauseCount rises even when not playing, so every Resume has its Pause. Suspend lets a balloon
// hide and timers freeze.
void TKelDemoPlayback::Pause() {
    if (State == TKelDemoState::Playing) {
        if (CurrentAction)
            CurrentAction->Suspend();
        State = TKelDemoState::Paused;
        if (OnPause)
            OnPause(*this);
    }
    ++PauseCount;
}

void TKelDemoPlayback::Resume() {
    --PauseCount;
    // Only the Resume that brings the count back to zero restarts playback: after two Pauses and
    // one Resume, the state stays Paused.
    if (PauseCount <= 0 && State == TKelDemoState::Paused) {
        if (OnResume)
            OnResume(*this);
        if (CurrentAction)
            CurrentAction->Resume();
        State = TKelDemoState::Playing;
    }
}

bool TKelDemoPlayback::Stop() {
    if (!IsPlaying())
        return false;
    // The pause around the query freezes the running action while OnStopQuery decides. If stop is
    // set, State is no longer Paused, so Resume only lowers the count, and the next Tick unhooks.
    Pause();
    bool stop = true;
    if (OnStopQuery)
        OnStopQuery(*this, stop);
    if (stop)
        State = TKelDemoState::Stopped;
    Resume();
    return stop;
}

void TKelDemoPlayback::ReportError(const std::string& message) {
    Pause();
    bool stop = true;
    // OnError is given the text of the line being played, or an empty string when CurrentLine is
    // outside the script.
    if (OnError) {
        const int lines = Script.ScriptLines ? static_cast<int>(Script.ScriptLines->size()) : 0;
        const std::string line = CurrentLine >= 0 && CurrentLine < lines
                                     ? (*Script.ScriptLines)[CurrentLine]
                                     : std::string();
        OnError(*this, message, line, stop);
    }
    if (stop)
        State = TKelDemoState::Stopped;
    Resume();
}

bool TKelDemoPlayback::StartRecording(int atLine) {
    if (IsPlaying() || IsRecording())
        return false;
    const int lines = Script.ScriptLines ? static_cast<int>(Script.ScriptLines->size()) : 0;
    RecordIndex = atLine < 0 || atLine >= lines ? lines : atLine;
    if (OnStartRecording)
        OnStartRecording(*this);
    State = TKelDemoState::Recording;
    return true;
}

void TKelDemoPlayback::StopRecording() {
    if (!IsRecording())
        return;
    if (OnStopRecording)
        OnStopRecording(*this);
    // Recording ends as Stopped, not Idle; Play accepts either, since it refuses only while
    // playing or recording.
    State = TKelDemoState::Stopped;
}

void TKelDemoPlayback::RecordLine(const std::string& line) {
    // The demo editor may have deleted the section recorded into.
    if (Script.ScriptLines == nullptr)
        Script.ScriptLines = &Script.SectionLines(Script.AddSection("Script"));
    std::vector<std::string>& lines = *Script.ScriptLines;
    // The script may have shrunk since RecordIndex was set, so it is clamped. Each line then goes
    // right after the previous one.
    const int index = std::min(RecordIndex, static_cast<int32_t>(lines.size()));
    lines.insert(lines.begin() + index, line);
    if (OnRecordLine)
        OnRecordLine(*this, index, line);
    RecordIndex = index + 1;
}

void TKelDemoPlayback::SetCursorPoint(TKelDemoPoint point) {
    CursorPoint = point;
    // CursorPoint is the player's own pointer; moves read it back instead of asking the platform.
    Platform.SetSystemCursorPos(point);
}

void TKelDemoPlayback::SetMouseSpeed(uint16_t value) {
    // Zero is refused because the speed divides a move's distance when its duration is worked out.
    if (value != 0)
        MouseSpeed = value;
}

std::unique_ptr<TKelDemoScriptAction> TKelDemoPlayback::CreateAction(std::string_view line) {
    const TKelDemoScriptLine parsed = ParseDemoScriptLine(line);
    // Words that are not commands, such as those of blank or comment lines, give no action.
    if (!IsDemoScriptCommand(parsed.Word))
        return nullptr;
    // A line without arguments passes null, not an empty set.
    if (!parsed.HasArguments)
        return TableAction(*this, parsed.Word, nullptr);
    TKelDemoScriptParams args;
    ParseDemoScriptArguments(parsed.ArgumentText, args);
    return TableAction(*this, parsed.Word, &args);
}

std::string TKelDemoPlayback::GetLocalText(std::string_view key) const {
    // Without a localizer, 1033 serves as both the current and the base language.
    if (Localizer == nullptr)
        return Script.GetLocalText(key, 1033, 1033);
    return Script.GetLocalText(key, Localizer->GetCurrentLanguageId(),
                               Localizer->GetBaseLanguageId());
}

std::string TKelDemoPlayback::DecodeScriptText(std::string_view text) const {
    const uint16_t language = Localizer ? Localizer->GetCurrentLanguageId() : 1033;
    std::optional<std::string> decoded;
    // A code-page script is decoded with the current language's code page. A failed conversion, or
    // a UTF-8 script, falls through to validated UTF-8.
    if (!Script.IsUTF8)
        decoded = FromCodePage(text, AnsiCodePageOfLanguage(language));
    // Bytes that are not UTF-8 become U+FFFD.
    return decoded ? *decoded : Utf16ToUtf8(Utf8ToUtf16(text));
}

bool TKelDemoPlayback::Locate(const TKelDemoScriptParams& params, TKelDemoPoint& point) {
    bool found = false;
    // With no OnLocate set, nothing is ever found.
    if (OnLocate)
        OnLocate(*this, params, point, found);
    return found;
}

bool TKelDemoPlayback::UserCommand(TKelDemoScriptUserAction& action) {
    bool handled = false;
    // With no OnUserCommand set, every user command stays unhandled, and its action reports an
    // error.
    if (OnUserCommand)
        OnUserCommand(*this, action.GetCommand(), action.GetParams(), action, handled);
    return handled;
}
