/*
 * Drives TKelDemoPlayback on a test platform with a clock that only moves when told to. The
 * platform counts Begins and Ends, cursor moves, balloons, hidden-pointer depth and button events.
 * The fixture builds scripts by putting a "[Script]" header before the given lines. Run then
 * advances the clock 10 ms before each Tick until Tick returns false. The tests follow the states
 * from Idle through Playing, Paused and Stopped: nested pause counting, stop and error decisions
 * made by callbacks, cancelling through OnBeforePlay, recording lines into the script, and the
 * cleanup done on the next tick or on destruction.
 */
#include "demo/script/KelDemoPlayback.h"
#include "tests/demo/script/KelDemoTestPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KelDemoPlaybackTest : public ::testing::Test {
protected:
    KelDemoPlaybackTest() {
        // Each handler appends its event's name, so tests can check which notifications fired and
        // in what order.
        Playback.OnPause = [this](TKelDemoPlayback&) { Events.emplace_back("pause"); };
        Playback.OnResume = [this](TKelDemoPlayback&) { Events.emplace_back("resume"); };
        Playback.OnFinish = [this](TKelDemoPlayback&) { Events.emplace_back("finish"); };
    }

    void Load(std::vector<std::string> lines) {
        // The "[Script]" header makes the given lines the script section, whose lines are what
        // play.
        lines.insert(lines.begin(), "[Script]");
        TKelDemoScript script;
        script.LoadFromLines(lines);
        Playback.SetScript(script);
    }

    // Ticks until the player asks for no more, at most limit times; the
    // number of ticks.
    int Run(int limit = 1000) {
        // Returns the number of the tick on which Tick first returned false, or -1 if it kept
        // returning true for limit ticks.
        for (int ticks = 1; ticks <= limit; ++ticks) {
            Platform.Now += 10;
            if (!Playback.Tick())
                return ticks;
        }
        return -1;
    }

    TKelDemoTestPlatform Platform;
    // Playback holds a reference to Platform, which is declared first so it is constructed before
    // Playback and destroyed after it.
    TKelDemoPlayback Playback{Platform};
    std::vector<std::string> Events;
};

TEST_F(KelDemoPlaybackTest, StartsIdle) {
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Idle);
    // The default mouse speed is 5; with nothing playing, Stop and Tick both return false.
    EXPECT_EQ(Playback.GetMouseSpeed(), 5);
    EXPECT_TRUE(Playback.ShowMessages);
    EXPECT_FALSE(Playback.IsPlaying());
    EXPECT_FALSE(Playback.Stop());
    EXPECT_FALSE(Playback.Tick());
}

TEST_F(KelDemoPlaybackTest, EmptyScriptFinishesOnTheFirstTick) {
    // Play takes its starting pointer position from the platform's system cursor.
    Platform.SystemCursor = {11, 22};
    ASSERT_TRUE(Playback.Play(0));
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Playing);
    EXPECT_EQ(Playback.GetCursorPoint(), (TKelDemoPoint{11, 22}));
    EXPECT_EQ(Platform.Begins, 1);
    // With no lines, the first tick finds the end, raises finish, returns to Idle and ends the
    // Begins/Ends pair once.
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Idle);
    EXPECT_EQ(Events, (std::vector<std::string>{"finish"}));
    EXPECT_EQ(Platform.Ends, 1);
}

TEST_F(KelDemoPlaybackTest, EachLineTakesATick) {
    Load(std::vector<std::string>(10, "# comment"));
    ASSERT_TRUE(Playback.Play(0));
    // Ten lines take ten ticks, and one more tick is needed to notice the end, so 11; the current
    // line is then 10, one past the last.
    EXPECT_EQ(Run(), 11);
    EXPECT_EQ(Playback.GetCurrentLine(), 10);
    Load({"MouseTo 1, 1", "MouseTo 2, 2", "MouseTo 3, 3"});
    // Play(1) starts at the second line, so only two MouseTo lines run: two cursor moves, the last
    // to (3, 3), and three ticks.
    ASSERT_TRUE(Playback.Play(1));
    EXPECT_EQ(Run(), 3);
    EXPECT_EQ(Platform.CursorMoves.back(), (TKelDemoPoint{3, 3}));
    EXPECT_EQ(Platform.CursorMoves.size(), 2u);
}

TEST_F(KelDemoPlaybackTest, PlayIsRefusedWhilePlayingOrRecordingAndCanBeCancelled) {
    Load({"Pause"});
    ASSERT_TRUE(Playback.Play(0));
    // While playing, a second Play and StartRecording are both refused.
    EXPECT_FALSE(Playback.Play(0));
    EXPECT_FALSE(Playback.StartRecording(-1));
    // A bare Pause lasts 1000 ms, or 100 ticks, so Run plays it to the end and playback is idle
    // again before recording starts.
    Run();
    ASSERT_TRUE(Playback.StartRecording(-1));
    EXPECT_FALSE(Playback.Play(0));
    Playback.StopRecording();

    // A cancelling OnBeforePlay still makes Play return true, but the state becomes Stopped and
    // Begins stays at the 1 from the first play.
    Playback.OnBeforePlay = [](TKelDemoPlayback&, bool& cancel) { cancel = true; };
    EXPECT_TRUE(Playback.Play(0));
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Stopped);
    EXPECT_EQ(Platform.Begins, 1);
}

TEST_F(KelDemoPlaybackTest, PausesNestAndSuspendTheAction) {
    Load({"Pause 1", "MouseTo 5, 5"});
    ASSERT_TRUE(Playback.Play(0));
    Run(1); // the pause starts at 10 ms
    Playback.Pause();
    // Pauses nest: two Pause calls need two Resume calls. Only the first Pause raises the pause
    // event and only the last Resume raises resume.
    Playback.Pause();
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Paused);
    EXPECT_TRUE(Playback.IsPlaying());
    // The 100000 ms spent paused are not counted against the running pause.
    Platform.Now += 100000;
    EXPECT_TRUE(Playback.Tick()); // nothing happens while paused
    Playback.Resume();
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Paused);
    Playback.Resume();
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Playing);
    EXPECT_EQ(Playback.GetPauseCount(), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"pause", "resume"}));
    // The second of pause left: 99 more ticks of 10 ms, then the jump and the end.
    EXPECT_EQ(Run(), 102);
    EXPECT_EQ(Platform.SystemCursor, (TKelDemoPoint{5, 5}));
}

TEST_F(KelDemoPlaybackTest, PlayStartsFromNoPause) {
    // Pause while idle still raises the count to 1; Play resets it to 0.
    Playback.Pause(); // a pause left over from before (not playing)
    EXPECT_EQ(Playback.GetPauseCount(), 1);
    ASSERT_TRUE(Playback.Play(0));
    EXPECT_EQ(Playback.GetPauseCount(), 0);
    EXPECT_EQ(Run(), 1);
}

// Played again straight after the stop, before a tick could clear up: the
// new script plays, from its first line, under one watch.
TEST_F(KelDemoPlaybackTest, PlayRightAfterAStopStartsAfresh) {
    Load({"Pause 30"});
    // An OnStopQuery that agrees lets Stop succeed at once.
    Playback.OnStopQuery = [](TKelDemoPlayback&, bool& stop) { stop = true; };
    ASSERT_TRUE(Playback.Play(0));
    Run(2);
    ASSERT_TRUE(Playback.Stop());
    Load({"Pause 0.1"});
    ASSERT_TRUE(Playback.Play(0));
    // Playing again before a tick could clean up first ends the old run's pair (Ends 1), then
    // begins a new one (Begins 2).
    EXPECT_EQ(Platform.Ends, 1) << "the stopped playback's watch ended";
    EXPECT_EQ(Platform.Begins, 2);
    const int ticks = Run();
    EXPECT_GT(ticks, 1);
    // Pause 0.1 is 100 ms, about ten ticks; the old Pause 30 would need 3000 ticks and run past
    // Run's limit.
    EXPECT_LT(ticks, 100) << "the new pause, not the old one";
    EXPECT_EQ(Events.back(), "finish");
    EXPECT_EQ(Platform.Ends, 2);
}

TEST_F(KelDemoPlaybackTest, StopQueryRefusedCarriesOn) {
    Load({"Pause 0.1"});
    int asked = 0;
    // The query is asked while playback is Paused. Refusing it makes Stop return false and resumes
    // play with the pause count back at 0.
    Playback.OnStopQuery = [&](TKelDemoPlayback& playback, bool& stop) {
        ++asked;
        EXPECT_EQ(playback.GetState(), TKelDemoState::Paused);
        stop = false;
    };
    ASSERT_TRUE(Playback.Play(0));
    Run(1);
    EXPECT_FALSE(Playback.Stop());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Playing);
    EXPECT_EQ(Playback.GetPauseCount(), 0);
    EXPECT_GT(Run(), 1);
    EXPECT_EQ(Events.back(), "finish");
}

TEST_F(KelDemoPlaybackTest, StopQueryAcceptedEndsAtTheNextTick) {
    // The balloon line shows for 10 seconds; after two ticks it is the current action and the
    // MouseTo line has not run.
    Load({"Message Hello, 10", "MouseTo 5, 5"});
    ASSERT_TRUE(Playback.Play(0));
    Run(2);
    ASSERT_NE(Playback.GetCurrentAction(), nullptr);
    // An accepted stop switches to Stopped at once, but the current action, the balloon, the
    // hidden pointer and the Ends count are only cleared by the next Tick, which returns false.
    EXPECT_TRUE(Playback.Stop());
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Stopped);
    EXPECT_FALSE(Playback.IsPlaying());
    EXPECT_EQ(Playback.GetPauseCount(), 0);
    EXPECT_FALSE(Playback.Tick());
    EXPECT_EQ(Playback.GetCurrentAction(), nullptr);
    EXPECT_EQ(Platform.Ends, 1);
    // The balloon is gone and the pointer shown again; no finish was raised.
    EXPECT_FALSE(Platform.Balloons[0]->Alive);
    EXPECT_EQ(Platform.CursorHidden, 0);
    EXPECT_EQ(std::count(Events.begin(), Events.end(), "finish"), 0);
    EXPECT_NE(Platform.SystemCursor, (TKelDemoPoint{5, 5}));
    // Stopped behaves like Idle.
    EXPECT_TRUE(Playback.Play(0));
}

TEST_F(KelDemoPlaybackTest, ErrorStopsUnlessTheHandlerCarriesOn) {
    Load({"Frobnicate", "MouseTo 5, 5"});
    std::vector<std::string> errors;
    bool carryOn = true;
    // OnError runs while playback is Paused and gets the message and the raw script line; the stop
    // flag it sets decides whether playback ends.
    Playback.OnError = [&](TKelDemoPlayback& playback, const std::string& message,
                           const std::string& line, bool& stop) {
        EXPECT_EQ(playback.GetState(), TKelDemoState::Paused);
        errors.push_back(message + " | " + line);
        stop = !carryOn;
    };
    ASSERT_TRUE(Playback.Play(0));
    // Carrying on takes three ticks: the unknown line, the MouseTo line, then the tick that finds
    // the end.
    EXPECT_EQ(Run(), 3);
    // The command word is reported upper-cased and in quotes, and the line as written in the
    // script.
    EXPECT_EQ(errors, (std::vector<std::string>{"Unknown command: \"FROBNICATE\" | Frobnicate"}));
    EXPECT_EQ(Platform.SystemCursor, (TKelDemoPoint{5, 5}));
    EXPECT_EQ(Events.back(), "finish");

    carryOn = false;
    // The cursor is reset so the final check shows the MouseTo line never ran this time.
    Platform.SystemCursor = {};
    ASSERT_TRUE(Playback.Play(0));
    Playback.Pause();
    Playback.Resume();
    // Balanced Pause/Resume pairs leave the pause count at 0 before the run starts.
    Playback.Pause(); // one pause held by someone else
    Playback.Resume();
    // The tick of the error is the last, and it cleans up.
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Stopped);
    EXPECT_EQ(Playback.GetPauseCount(), 0);
    EXPECT_EQ(Playback.GetCurrentAction(), nullptr);
    EXPECT_EQ(Platform.Ends, 2);
    EXPECT_EQ(Platform.SystemCursor, (TKelDemoPoint{0, 0}));
}

TEST_F(KelDemoPlaybackTest, ErrorLeavesThePauseCountAsItWas) {
    Load({"Pause"});
    ASSERT_TRUE(Playback.Play(0));
    Playback.Pause();
    // ReportError, with a pause held by the caller, stops playback but leaves that caller's pause
    // counted.
    Playback.ReportError("Invalid arguments.");
    EXPECT_EQ(Playback.GetPauseCount(), 1);
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Stopped);
}

TEST_F(KelDemoPlaybackTest, RecordingInsertsAtRecordIndex) {
    Load({"L0", "L1", "L2", "L3"});
    std::vector<std::string> recorded;
    Playback.OnStartRecording = [&](TKelDemoPlayback&) { Events.emplace_back("start"); };
    Playback.OnStopRecording = [&](TKelDemoPlayback&) { Events.emplace_back("stop"); };
    Playback.OnRecordLine = [&](TKelDemoPlayback&, int index, const std::string& line) {
        recorded.push_back(std::to_string(index) + ":" + line);
    };
    ASSERT_TRUE(Playback.StartRecording(2));
    EXPECT_TRUE(Playback.IsRecording());
    // A second StartRecording is refused while recording.
    EXPECT_FALSE(Playback.StartRecording(0));
    Playback.RecordLine("A");
    Playback.RecordLine("B");
    EXPECT_EQ(*Playback.Script.ScriptLines,
              (std::vector<std::string>{"L0", "L1", "A", "B", "L2", "L3"}));
    EXPECT_EQ(recorded, (std::vector<std::string>{"2:A", "3:B"}));
    EXPECT_EQ(Playback.GetRecordIndex(), 4);
    Playback.StopRecording();
    EXPECT_EQ(Playback.GetState(), TKelDemoState::Stopped);
    // A second StopRecording raises no further stop event, as Events shows.
    Playback.StopRecording();
    EXPECT_EQ(Events, (std::vector<std::string>{"start", "stop"}));

    // An index of -1, one equal to the line count (6), or one past it (100) all record at the end
    // of the script.
    for (const int atLine : {-1, 6, 100}) {
        ASSERT_TRUE(Playback.StartRecording(atLine));
        EXPECT_EQ(Playback.GetRecordIndex(), static_cast<int>(Playback.Script.ScriptLines->size()));
        Playback.StopRecording();
    }
    ASSERT_TRUE(Playback.StartRecording(-1));
    Playback.RecordLine("Z");
    EXPECT_EQ(Playback.Script.ScriptLines->back(), "Z");
    Playback.StopRecording();

    // Into a script whose section went: a new one is made.
    int index = 0;
    // Once the Script section is deleted, recording starts at index 0 and the first RecordLine
    // creates a section that holds only the new line.
    ASSERT_TRUE(Playback.Script.FindSection("Script", index));
    Playback.Script.DeleteSection(index);
    ASSERT_TRUE(Playback.StartRecording(-1));
    EXPECT_EQ(Playback.GetRecordIndex(), 0);
    Playback.RecordLine("New");
    ASSERT_NE(Playback.Script.ScriptLines, nullptr);
    EXPECT_EQ(*Playback.Script.ScriptLines, (std::vector<std::string>{"New"}));
}

TEST_F(KelDemoPlaybackTest, DestroyedWhilePlayingEndsThePlayback) {
    auto playback = std::make_unique<TKelDemoPlayback>(Platform);
    TKelDemoScript script;
    script.LoadFromLines({"[Script]", "Message Hi, 10"});
    playback->SetScript(script);
    ASSERT_TRUE(playback->Play(0));
    playback->Tick();
    EXPECT_EQ(Platform.CursorHidden, 1);
    // Destroying a playback mid-balloon ends the pair, shows the pointer again and re-enables
    // hints, with no Tick in between.
    playback.reset();
    EXPECT_EQ(Platform.Ends, 1);
    EXPECT_EQ(Platform.CursorHidden, 0);
    EXPECT_TRUE(Platform.HintsEnabled);
}

} // namespace
