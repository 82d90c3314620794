// Stand-ins for what an image view talks to: the editor (status panels and
// recorder), a tool's control list, and a tool control that logs what it is
// offered.
#pragma once

#include "view/KelGraphicsToolControl.h"
#include "view/KelGraphicsViewHost.h"
#include "view/KelScriptRecorder.h"
#include "view/KelToolControlList.h"

#include <algorithm>
#include <string>
#include <vector>

// Stores whatever the view reports in public fields so tests can assert on them. It also serves as
// its own script recorder.
class TTestHost : public IKelGraphicsViewHost, public IKelScriptRecorder {
public:
    void ShowPointerStatus(const TPoint& imagePoint, int red, int green, int blue) override {
        Pointer = imagePoint;
        Colour = {red, green, blue};
        // The call count lets a test tell whether the status was refreshed at all, not just what
        // it last showed.
        ++StatusCount;
    }
    void ShowImageSize(int width, int height) override { Size = TPoint{width, height}; }
    void ShowZoom(int32_t numerator, int32_t denominator) override {
        Zoom = TPoint{numerator, denominator};
    }
    // The view sees a recorder only while Recording is set. Otherwise it gets null and presumably
    // records nothing.
    IKelScriptRecorder* GetRecorder() override { return Recording ? this : nullptr; }
    void RecordLine(const std::string& line) override { Lines.push_back(line); }
    bool ShowMessages() const override { return Messages; }
    std::string ClickMessage() const override { return "Click"; }

    TPoint Pointer;
    std::vector<int> Colour;
    int StatusCount = 0;
    TPoint Size;
    TPoint Zoom;
    bool Recording = false;
    bool Messages = true;
    std::vector<std::string> Lines;
};

// Keeps the offered controls in the order they were added. Removal erases every matching pointer
// and does nothing if the control is absent.
class TTestTool : public IKelToolControlList {
public:
    void AddControl(TKelGraphicsToolControl& control) override { Controls.push_back(&control); }
    void RemoveControl(TKelGraphicsToolControl& control) override {
        Controls.erase(std::remove(Controls.begin(), Controls.end(), &control), Controls.end());
    }
    std::vector<TKelGraphicsToolControl*> Controls;
};

// Each call is written to a log shared with other objects, prefixed with Name, so several controls
// and objects produce one interleaved sequence. The Takes flags decide whether each event is
// reported as handled.
class TTestControl : public TKelGraphicsToolControl {
public:
    TTestControl(IKelToolControlList& tool, TKelGraphicsView& view, std::vector<std::string>& log,
                 std::string name)
        : TKelGraphicsToolControl(tool, view), Log(log), Name(std::move(name)) {}

    void Setup() override { Log.push_back(Name + " setup"); }
    // A negative CursorNumber (the default) offers no cursor and leaves the caller's value
    // untouched.
    bool GetCursor(const TKelShiftState&, const TPoint&, int& cursor) override {
        if (CursorNumber < 0)
            return false;
        cursor = CursorNumber;
        return true;
    }
    void MouseEnter() override { Log.push_back(Name + " enter"); }
    void MouseLeave() override { Log.push_back(Name + " leave"); }
    // Mouse calls log entries such as "name down 3,4" and return TakesMouse, so a test can check
    // both the order and the point that was passed on.
    bool MouseDown(Qt::MouseButton, const TKelShiftState&, const TPoint& point) override {
        return Note("down", point, TakesMouse);
    }
    bool MouseMove(const TKelShiftState&, const TPoint& point) override {
        return Note("move", point, TakesMouse);
    }
    bool MouseUp(Qt::MouseButton, const TKelShiftState&, const TPoint& point) override {
        return Note("up", point, TakesMouse);
    }
    bool MouseWheel(const TKelShiftState&, int direction, const TPoint&) override {
        Log.push_back(Name + " wheel " + std::to_string(direction));
        return TakesWheel;
    }
    bool KeyDown(int key, const TKelShiftState&) override {
        Log.push_back(Name + " key down " + std::to_string(key));
        return TakesKeys;
    }
    bool KeyUp(int key, const TKelShiftState&) override {
        Log.push_back(Name + " key up " + std::to_string(key));
        return TakesKeys;
    }

    // A reference: the log vector must outlive the control.
    std::vector<std::string>& Log;
    std::string Name;
    bool TakesMouse = false;
    bool TakesWheel = false;
    bool TakesKeys = false;
    int CursorNumber = -1;

private:
    bool Note(const char* what, const TPoint& point, bool taken) {
        Log.push_back(Name + " " + what + " " + std::to_string(point.X) + "," +
                      std::to_string(point.Y));
        return taken;
    }
};
