// What a demonstration needs of the platform it plays on: a millisecond
// clock, the pointer, mouse buttons, balloons and the pacing of the player.
// The window layer provides it; tests provide a scripted one.
#pragma once

#include "core/KelTypes.h"

#include <cstdint>
#include <memory>
#include <string>

struct TKelDemoPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TKelDemoPoint&, const TKelDemoPoint&) = default;
};

// The user's primary and secondary buttons.
enum class TKelDemoButton { Left, Right };

class IKelDemoBalloon {
public:
    virtual ~IKelDemoBalloon() = default;
    // Placement 0: the corner is chosen from the point; 1 to 4 fix it.
    // text is UTF-8.
    virtual void ShowBalloon(int x, int y, int placement, const std::string& text) = 0;
    virtual void HideBalloon() = 0;
};

class IKelDemoPlatform {
public:
    // Milliseconds; wraps around like any tick counter.
    virtual uint32_t GetTickCount() = 0;
    // Where the pointer is when a demonstration starts, screen pixels.
    virtual TKelDemoPoint GetSystemCursorPos() = 0;
    // The demonstration's pointer moved: show it there.
    virtual void SetSystemCursorPos(TKelDemoPoint point) = 0;
    // Every screen together, screen pixels; the pointer cannot leave it.
    // Empty when the platform knows no screen.
    virtual TRect GetScreenRect() = 0;
    virtual void SendMouseButton(TKelDemoButton button, bool down, TKelDemoPoint point) = 0;
    // Counted like the system's: each hide needs its show.
    virtual void ShowSystemCursor(bool show) = 0;
    // The application's own hints (tooltips) on or off.
    virtual void SetHintsEnabled(bool enabled) = 0;
    virtual std::unique_ptr<IKelDemoBalloon> CreateBalloon() = 0;
    // Playback begins: watch the application's activation, minimising and
    // keys, and call the player's Tick about every 10 ms until it returns
    // false.
    virtual void BeginPlayback() = 0;
    // Playback ended: stop watching the application.
    virtual void EndPlayback() = 0;

protected:
    ~IKelDemoPlatform() = default;
};
