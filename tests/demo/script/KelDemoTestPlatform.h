// A platform for the player without windows: a clock the test sets, and a
// log of every pointer, button, balloon and pacing call.
#pragma once

#include "demo/script/KelDemoPlatform.h"

#include <memory>
#include <string>
#include <vector>

// Implements IKelDemoPlatform for tests by recording every call in public fields that the test
// reads, and takes time from Now instead of a clock.
class TKelDemoTestPlatform : public IKelDemoPlatform {
public:
    // Shared between the platform's Balloons list and the balloon object, so the counts and last
    // position stay readable after the player destroys the balloon; Alive turns false in its
    // destructor.
    struct TBalloonLog {
        int Shows = 0;
        int Hides = 0;
        int X = 0;
        int Y = 0;
        int Placement = -1;
        std::string Text;
        bool Alive = true;
    };
    struct TButton {
        TKelDemoButton Button;
        bool Down;
        TKelDemoPoint Point;
    };

    // Returned as the tick count; tests advance it by hand to reach timed steps.
    uint32_t Now = 0;
    TKelDemoPoint SystemCursor;
    TRect Screen{0, 0, 1920, 1080};
    std::vector<TKelDemoPoint> CursorMoves;
    std::vector<TButton> Buttons;
    // Hides minus shows of the system pointer.
    int CursorHidden = 0;
    bool HintsEnabled = true;
    std::vector<std::shared_ptr<TBalloonLog>> Balloons;
    int Begins = 0;
    int Ends = 0;

    uint32_t GetTickCount() override { return Now; }
    TKelDemoPoint GetSystemCursorPos() override { return SystemCursor; }
    // Each move both updates the reported position and is appended to CursorMoves.
    void SetSystemCursorPos(TKelDemoPoint point) override {
        SystemCursor = point;
        CursorMoves.push_back(point);
    }
    TRect GetScreenRect() override { return Screen; }
    void SendMouseButton(TKelDemoButton button, bool down, TKelDemoPoint point) override {
        Buttons.push_back({button, down, point});
    }
    // A show decrements and a hide increments, so 0 means the calls balance and a positive count
    // means hidden.
    void ShowSystemCursor(bool show) override { CursorHidden += show ? -1 : 1; }
    void SetHintsEnabled(bool enabled) override { HintsEnabled = enabled; }
    // Each call appends a fresh log and returns a balloon holding a share of it, so Balloons[i]
    // follows the i-th balloon created.
    std::unique_ptr<IKelDemoBalloon> CreateBalloon() override {
        Balloons.push_back(std::make_shared<TBalloonLog>());
        return std::make_unique<TBalloon>(Balloons.back());
    }
    void BeginPlayback() override { ++Begins; }
    void EndPlayback() override { ++Ends; }

private:
    class TBalloon : public IKelDemoBalloon {
    public:
        explicit TBalloon(std::shared_ptr<TBalloonLog> log) : Log(std::move(log)) {}
        ~TBalloon() override { Log->Alive = false; }
        void ShowBalloon(int x, int y, int placement, const std::string& text) override {
            ++Log->Shows;
            Log->X = x;
            Log->Y = y;
            Log->Placement = placement;
            Log->Text = text;
        }
        void HideBalloon() override { ++Log->Hides; }

    private:
        std::shared_ptr<TBalloonLog> Log;
    };
};
