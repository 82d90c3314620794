// How a module takes part in demonstrations: it carries out the script's
// command words it owns, tells where its named elements are on the screen,
// and records the user's actions as script lines while recording is on.
// Implemented by the components themselves; their owners decide lifetime.
#pragma once

#include "demo/script/KelDemoPlatform.h"

#include <string>

class TKelDemoPlayback;
class TKelDemoScriptParams;
class TKelDemoScriptUserAction;

class IKelDemoTarget {
public:
    // command is upper case. When the word is the implementer's: carry it out
    // now (on the user-interface thread) and set handled; sub-actions added
    // to action run before the next line. Otherwise handled stays as it is.
    virtual void ExecuteDemoCommand(TKelDemoPlayback& playback, const std::string& command,
                                    const TKelDemoScriptParams& params,
                                    TKelDemoScriptUserAction& action, bool& handled) = 0;
    // Argument 0 of params, upper-cased, names an element. When it is the
    // implementer's: point := its screen point (normally its centre) and
    // found := true; otherwise both stay as they are.
    virtual void LocateDemoTarget(TKelDemoPlayback& playback, const TKelDemoScriptParams& params,
                                  TKelDemoPoint& point, bool& found) = 0;
    // Until StopDemoRecording, record the user's actions with
    // playback.RecordLine.
    virtual void StartDemoRecording(TKelDemoPlayback& playback) = 0;
    virtual void StopDemoRecording(TKelDemoPlayback& playback) = 0;

protected:
    ~IKelDemoTarget() = default;
};
