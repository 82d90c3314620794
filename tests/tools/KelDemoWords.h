// A tool's demonstration words and elements as the player reaches them:
// through the demonstrations module's answers.
#pragma once

#include "demo/KelDemoPoints.h"
#include "demo/KelDemonstration.h"
#include "demo/script/KelDemoPlayback.h"
#include "demo/script/KelDemoScriptAction.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A script line carried out as the player does it; whether someone did.
inline bool DemoCommand(const std::string& line) {
    TKelDemoPlayback& playback = DemonstrationModule->Playback();
    std::unique_ptr<TKelDemoScriptAction> action = playback.CreateAction(line);
    auto* user = dynamic_cast<TKelDemoScriptUserAction*>(action.get());
    return user != nullptr && playback.UserCommand(*user);
}

// Where the player finds the element name; false when nobody knows it.
inline bool DemoLocate(const std::string& name, TKelDemoPoint& point) {
    TKelDemoScriptParams params;
    params.SetString(0, name);
    return DemonstrationModule->Playback().Locate(params, point);
}

// An element name of a script and the widget it stands for.
struct TDemoElement {
    const char* Name;
    const QWidget* Widget;
};

// The player finds every element at its widget's centre.
inline void ExpectElementsAtTheirCentres(std::initializer_list<TDemoElement> elements) {
    for (const TDemoElement& e : elements) {
        TKelDemoPoint point{-1, -1};
        ASSERT_TRUE(DemoLocate(e.Name, point)) << e.Name;
        const TKelDemoPoint centre = GetDemoControlPoint(e.Widget);
        EXPECT_EQ(point.X, centre.X) << e.Name;
        EXPECT_EQ(point.Y, centre.Y) << e.Name;
    }
}

// The lines the module's player records while record runs, from an empty
// script.
template <class TRecord> std::vector<std::string> RecordedLines(TRecord record) {
    TKelDemoPlayback& playback = DemonstrationModule->Playback();
    TKelDemoScript script;
    script.LoadFromLines({"[Script]"});
    playback.SetScript(script);
    if (!playback.StartRecording(-1))
        return {"(recording did not start)"};
    record();
    playback.StopRecording();
    return *playback.Script.ScriptLines;
}

// Replays recorded lines as the player would: each word its answerer
// carries out (pointer moves and messages have none). Whether every word
// found one.
inline bool ReplayWords(const std::vector<std::string>& lines) {
    bool all = true;
    for (const std::string& line : lines) {
        if (line.starts_with("MouseCurvedMove ") || line.starts_with("Message "))
            continue;
        all = DemoCommand(line) && all;
    }
    return all;
}
