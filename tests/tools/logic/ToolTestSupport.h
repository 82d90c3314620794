// A window's side of the rotation tool that writes down what it was asked
// to show, and documents opened as the editor opens them.
#pragma once

#include "editor/document/KelGraphicsDocument.h"
#include "tests/editor/document/EditorTestSupport.h"
#include "tools/logic/KelRotationToolCore.h"
#include "tools/logic/KelRotationToolHooks.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

class TRecordingHooks : public TKelRotationToolHooks {
public:
    // The field keeps one decimal, so its value is what it shows, rounded.
    std::optional<long double> ShowAngle(long double degrees) override {
        Shown = degrees;
        return std::nearbyint(Shown * 10) / 10;
    }
    // What the field holds: the value typed, else the one shown.
    long double FieldValue() const { return Typed ? *Typed : std::nearbyint(Shown * 10) / 10; }
    void BeginWait() override { Log.emplace_back("wait"); }
    void EndWait() override { Log.emplace_back("end wait"); }
    void UpdatePreviews(TKelGraphicsDocument*) override { Log.emplace_back("previews"); }
    void ShowResample(bool checked) override {
        Log.push_back(checked ? "resample on" : "resample off");
    }
    void SetFrameEnabled(bool enabled) override {
        Log.push_back(enabled ? "frame on" : "frame off");
    }
    bool StopRequested() override {
        if (++Events == EscAfterEvents && Tool != nullptr)
            Tool->CancelRequested = true; // what the Esc key handler does
        return Tool != nullptr && Tool->CancelRequested;
    }
    void RecordDemoMove(const std::string& word) override { Demo.push_back("move " + word); }
    void RecordDemoLine(const std::string& line) override { Demo.push_back(line); }
    void RecordDemoCommand(const std::string& word) override { Demo.push_back("command " + word); }

    // The field's text as the window shows it.
    std::string ShownText() const {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f",
                      static_cast<double>(std::nearbyint(Shown * 10) / 10) + 0.0);
        return text;
    }
    // Typing a value into the field: its change handler runs.
    void Type(TKelRotationToolCore& tool, long double degrees) {
        Typed = degrees;
        tool.AngleFieldChange(degrees);
    }

    long double Shown = 360; // the field's value before any document
    std::optional<long double> Typed;
    std::vector<std::string> Log;
    std::vector<std::string> Demo;
    // Esc arrives with the given pending-events call of a rendering.
    TKelRotationToolCore* Tool = nullptr;
    int EscAfterEvents = -1;
    int Events = 0;
};

// A width x height pattern loaded as the editor loads a file (Image and
// OriginalImage equal, committed), then every tool hears of it.
inline void OpenPattern(TKelGraphicsDocument& document, int width, int height) {
    ASSERT_TRUE(document.Image.Allocate(width, height, PF_BGR24));
    FillPattern(*document.Image.Pixels());
    ASSERT_TRUE(document.OriginalImage.AssignPixels(*document.Image.Pixels()));
    document.ResetCommittedPixels();
    document.NotifyOpened();
}

// A copy of the document's working picture.
inline void KeepPicture(const TKelGraphicsDocument& document, TKelPixelBuffer& copy) {
    ASSERT_TRUE(CopyToBuffer(document.Image, copy));
}
