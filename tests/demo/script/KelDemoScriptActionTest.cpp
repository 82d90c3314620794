/*
 * Tests single script actions made by TKelDemoPlayback::CreateAction on the test platform, stepped
 * at chosen clock times. The tests cover which action class each command word yields and how
 * moves, pauses and balloons time themselves. In these cases a move lasts distance × 20 / speed
 * ms, so 4 ms a pixel at the default speed 5. Further tests show that suspended time is not
 * counted, that targets are clamped to the screen, how clicks and drags order their button events,
 * how balloon arguments and localized text are read, and how OnUserCommand expands unknown words
 * into macros. Errors are collected and playback carries on after them.
 */
#include "demo/script/KelDemoScriptAction.h"
#include "demo/script/KelDemoPlayback.h"
#include "tests/demo/script/KelDemoTestPlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A player on the test platform, with the errors it reports collected and
// playback carried on after them.
class KelDemoScriptActionTest : public ::testing::Test {
protected:
    KelDemoScriptActionTest() {
        Playback.OnError = [this](TKelDemoPlayback&, const std::string& message, const std::string&,
                                  bool& stop) {
            // Each message is kept and stop is cleared, so one test can check several errors in a
            // row.
            Errors.push_back(message);
            stop = false;
        };
    }

    std::unique_ptr<TKelDemoScriptAction> Action(std::string_view line) {
        auto action = Playback.CreateAction(line);
        // Flags the line when CreateAction recognised no action in it.
        EXPECT_NE(action, nullptr) << line;
        return action;
    }

    // Steps action at the given clock times; the position after each.
    std::vector<TKelDemoPoint> StepAt(TKelDemoScriptAction& action, std::vector<uint32_t> times) {
        std::vector<TKelDemoPoint> points;
        for (const uint32_t time : times) {
            // The clock is set to each absolute time, not advanced, before the step, so times read
            // as positions on one timeline.
            Platform.Now = time;
            action.Step();
            points.push_back(Playback.GetCursorPoint());
        }
        return points;
    }

    TKelDemoTestPlatform Platform;
    TKelDemoPlayback Playback{Platform};
    std::vector<std::string> Errors;
};

TEST_F(KelDemoScriptActionTest, CommandTableMakesEachAction) {
    // is takes a null pointer only for its static type: decltype recovers the class the checker
    // tests for.
    const auto is = [](auto* type) {
        return [](TKelDemoScriptAction* a) {
            return dynamic_cast<std::remove_pointer_t<decltype(type)>*>(a) != nullptr;
        };
    };
    using TCheck = std::function<bool(TKelDemoScriptAction*)>;
    // Command words match in any case; MouseDown and MouseUp are aliases of the left-button
    // actions; an unknown word such as ZoomIn becomes a user action; MouseClick is a macro but not
    // a user action.
    const std::vector<std::pair<std::string, TCheck>> cases{
        {"pause", is((TKelDemoScriptPauseAction*)nullptr)},
        {"Message x", is((TKelDemoScriptBalloonAction*)nullptr)},
        {"MouseTo 1, 2", is((TKelDemoScriptMouseToAction*)nullptr)},
        {"MOUSEMOVE 1, 2", is((TKelDemoScriptMouseMoveAction*)nullptr)},
        {"MouseCurvedMove 1,2", is((TKelDemoScriptMouseCurvedMoveAction*)nullptr)},
        {"MouseLeftDown", is((TKelDemoScriptMouseLeftDownAction*)nullptr)},
        {"MouseDown", is((TKelDemoScriptMouseLeftDownAction*)nullptr)},
        {"MouseUp", is((TKelDemoScriptMouseLeftUpAction*)nullptr)},
        {"MouseLeftUp", is((TKelDemoScriptMouseLeftUpAction*)nullptr)},
        {"MouseRightDown", is((TKelDemoScriptMouseRightDownAction*)nullptr)},
        {"MouseRightUp", is((TKelDemoScriptMouseRightUpAction*)nullptr)},
        {"MouseSpeed 3", is((TKelDemoScriptMouseSpeedAction*)nullptr)},
        {"ZoomIn", is((TKelDemoScriptUserAction*)nullptr)},
        {"MouseClick 1, 2",
         [](TKelDemoScriptAction* a) {
             return dynamic_cast<TKelDemoScriptMacroAction*>(a) != nullptr &&
                    dynamic_cast<TKelDemoScriptUserAction*>(a) == nullptr;
         }},
    };
    for (const auto& [line, check] : cases) {
        const auto action = Playback.CreateAction(line);
        EXPECT_TRUE(check(action.get())) << line;
    }
    // Blank lines and lines starting with #, *, / or ; make no action.
    for (const char* none : {"", "   ", "# note", "*x", "// x", "/x", "; x"})
        EXPECT_EQ(Playback.CreateAction(none), nullptr) << none;
    // The user action carries the upper-cased word and the arguments.
    const auto user = Playback.CreateAction("zoomIn 3, \"a\"");
    auto* userAction = dynamic_cast<TKelDemoScriptUserAction*>(user.get());
    ASSERT_NE(userAction, nullptr);
    EXPECT_EQ(userAction->GetCommand(), "ZOOMIN");
    // Parameters count from 0, so value 1 is the quoted "a", kept as a string.
    EXPECT_EQ(userAction->GetParams().GetValue(1), TKelPropertyValue(std::string("a")));
}

TEST_F(KelDemoScriptActionTest, MoveOfKnownSpeedReachesItsEndAtTheExpectedTick) {
    // 100 pixels at speed 5: 400 ms; after 100 ms t = 0.25, e = 0.125: 12.5
    // rounds to the even 12.
    const auto action = Action("MOUSEMOVE 100, 0");
    // The first step, at 1000, fixes the start. At 1200, t = 0.5 and the eased fraction is also
    // 0.5, giving 50; at 1399 one millisecond is still left.
    const auto points = StepAt(*action, {1000, 1100, 1200, 1399});
    EXPECT_EQ(points[0], (TKelDemoPoint{0, 0}));
    EXPECT_EQ(points[1], (TKelDemoPoint{12, 0}));
    EXPECT_EQ(points[2], (TKelDemoPoint{50, 0}));
    EXPECT_FALSE(action->IsDone());
    // At 1400 = 1000 + 400 the move ends exactly on the target, in the playback and on the system
    // cursor.
    StepAt(*action, {1400});
    EXPECT_TRUE(action->IsDone());
    EXPECT_EQ(Playback.GetCursorPoint(), (TKelDemoPoint{100, 0}));
    EXPECT_EQ(Platform.SystemCursor, (TKelDemoPoint{100, 0}));
}

TEST_F(KelDemoScriptActionTest, FasterSpeedShortensTheMove) {
    // At speed 20 the 100 pixels take 100 × 20 / 20 = 100 ms, so the move is done at 100 and not
    // at 99.
    Action("MouseSpeed 20")->Step();
    const auto action = Action("MouseMove 0, 100");
    StepAt(*action, {0, 99});
    EXPECT_FALSE(action->IsDone());
    StepAt(*action, {100});
    EXPECT_TRUE(action->IsDone());
    EXPECT_EQ(Playback.GetCursorPoint(), (TKelDemoPoint{0, 100}));
}

TEST_F(KelDemoScriptActionTest, SuspendedTimeDoesNotCount) {
    const auto action = Action("MOUSEMOVE 100, 0");
    StepAt(*action, {0, 100});
    // Suspended after 100 ms and resumed at 60000: the gap is not counted. At 60000 the position
    // is still the 100 ms one (12), and the 300 ms left end at 60300.
    action->Suspend();
    Platform.Now = 60000;
    action->Resume();
    EXPECT_EQ(StepAt(*action, {60000})[0], (TKelDemoPoint{12, 0}));
    EXPECT_EQ(StepAt(*action, {60100})[0], (TKelDemoPoint{50, 0}));
    StepAt(*action, {60299});
    EXPECT_FALSE(action->IsDone());
    StepAt(*action, {60300});
    EXPECT_TRUE(action->IsDone());

    const auto pause = Action("Pause 1");
    // The pause has used 400 ms when suspended; the 600 ms left run from the resume at 50000 to
    // 50600.
    StepAt(*pause, {0, 400});
    pause->Suspend();
    Platform.Now = 50000;
    pause->Resume();
    StepAt(*pause, {50599});
    EXPECT_FALSE(pause->IsDone());
    StepAt(*pause, {50600});
    EXPECT_TRUE(pause->IsDone());
}

TEST_F(KelDemoScriptActionTest, PauseLengths) {
    // A bare PAUSE lasts 1000 ms. A quoted "2" is not read as two seconds and also gives 1000.
    // Exponents such as 5e-1 are read. "1-2" lasts 1000 ms. 0.0005 s rounds to 0 ms.
    const std::vector<std::pair<std::string, uint32_t>> cases{
        {"PAUSE", 1000},   {"PAUSE 0.25", 250}, {"PAUSE \"2\"", 1000}, {"Pause 1.5", 1500},
        {"Pause 2", 2000}, {"Pause 5e-1", 500}, {"Pause 1-2", 1000},   {"Pause 0.0005", 0}};
    for (const auto& [line, length] : cases) {
        SCOPED_TRACE(line);
        const auto action = Action(line);
        StepAt(*action, {5000});
        // A zero-length pause is done on its first step, so there is no moment just before the end
        // to check.
        if (length > 0) {
            StepAt(*action, {5000 + length - 1});
            EXPECT_FALSE(action->IsDone());
        }
        StepAt(*action, {5000 + length});
        EXPECT_TRUE(action->IsDone());
    }
}

TEST_F(KelDemoScriptActionTest, PauseOfHugeLengthIsClampedNotWrapped) {
    // The longest pause: 2^31 - 1 ms, about 25 days.
    const auto action = Action("Pause 99999999999");
    // The first step at 0 starts the pause; the huge length must not wrap into a short one on the
    // uint32_t clock.
    StepAt(*action, {0, 2000000000u});
    EXPECT_FALSE(action->IsDone());
    StepAt(*action, {2147483646u});
    EXPECT_FALSE(action->IsDone());
    StepAt(*action, {2147483647u});
    EXPECT_TRUE(action->IsDone());
}

TEST_F(KelDemoScriptActionTest, PauseHoldsThePointer) {
    Playback.SetCursorPoint({7, 8});
    Platform.SystemCursor = {100, 100};
    const auto action = Action("Pause");
    // While the pause steps, it puts the system pointer back at the playback's point, undoing the
    // outside move to (100, 100).
    StepAt(*action, {0, 10});
    EXPECT_EQ(Platform.SystemCursor, (TKelDemoPoint{7, 8}));
}

TEST_F(KelDemoScriptActionTest, MoveThatRoundsToNoTimeEndsAtOnce) {
    // At speed 65535 the 1.41-pixel move takes 1.41 × 20 / 65535 ms, which rounds to 0, so the
    // first step ends it.
    Action("MouseSpeed 65535")->Step();
    const auto action = Action("MouseMove 1, 1");
    StepAt(*action, {0});
    EXPECT_TRUE(action->IsDone());
    EXPECT_EQ(Playback.GetCursorPoint(), (TKelDemoPoint{1, 1}));
}

TEST_F(KelDemoScriptActionTest, MoveToTheCurrentPointIsDoneAtOnceAndSetsThePointerOnce) {
    Playback.SetCursorPoint({5, 5});
    Platform.CursorMoves.clear();
    const auto action = Action("MouseMove 5, 5");
    StepAt(*action, {0});
    EXPECT_TRUE(action->IsDone());
    // A move of zero length ends on its first step and sets the pointer exactly once.
    EXPECT_EQ(Platform.CursorMoves, (std::vector<TKelDemoPoint>{{5, 5}}));
    // No arguments: the target is where the pointer is.
    const auto noArguments = Action("MouseMove");
    StepAt(*noArguments, {0});
    EXPECT_TRUE(noArguments->IsDone());
}

TEST_F(KelDemoScriptActionTest, CurvedMoveBowsOnlyWhenDiagonal) {
    // Half way (e = 0.5, sin = 1): k = 30 / 3 = 10, the offset is
    // (30, 90) * 10 / |(90, 30)| = (3.16, 9.49).
    EXPECT_EQ(DemoMovePosition({0, 0}, 90, 30, 3, 0.5), (TKelDemoPoint{48, 24}));
    // With 0 in place of 3 there is no bow: halfway is simply (45, 15).
    EXPECT_EQ(DemoMovePosition({0, 0}, 90, 30, 0, 0.5), (TKelDemoPoint{45, 15}));
    // Leftwards from (10, 10) the straight halfway point is (-35, 25); the offset (3, -9) bows it
    // the other way, to (-32, 16).
    EXPECT_EQ(DemoMovePosition({10, 10}, -90, 30, 3, 0.5), (TKelDemoPoint{-32, 16}));
    // A purely horizontal or vertical move never leaves its line at any t.
    for (const double t : {0.1, 0.5, 0.9}) {
        EXPECT_EQ(DemoMovePosition({0, 0}, 100, 0, 3, t).Y, 0);
        EXPECT_EQ(DemoMovePosition({0, 0}, 0, -100, 3, t).X, 0);
    }
    const auto action = Action("MouseCurvedMove 90, 30");
    // 94.87 pixels at 4 ms: 379 ms; at 189.5 ms t = 0.5.
    StepAt(*action, {0, 190});
    const TKelDemoPoint middle = Playback.GetCursorPoint();
    // Halfway, the curved path is more than 5 below the straight line's y of 15, because the bow
    // adds about 9.5.
    EXPECT_GT(middle.Y, 15 + 5);
    StepAt(*action, {379});
    EXPECT_EQ(Playback.GetCursorPoint(), (TKelDemoPoint{90, 30}));
}

TEST_F(KelDemoScriptActionTest, MouseSpeed) {
    // Speed 0, a non-number, no argument and 65541 (beyond uint16_t) all give 5 here; 7.6 rounds
    // to 8. Each case first resets the speed to 5.
    const std::vector<std::pair<std::string, uint16_t>> cases{
        {"MouseSpeed 0", 5},   {"MouseSpeed 20", 20}, {"MouseSpeed 65541", 5},
        {"MouseSpeed 7.6", 8}, {"MouseSpeed x", 5},   {"MouseSpeed", 5}};
    for (const auto& [line, speed] : cases) {
        Playback.SetMouseSpeed(5);
        Action(line)->Step();
        EXPECT_EQ(Playback.GetMouseSpeed(), speed) << line;
    }
}

TEST_F(KelDemoScriptActionTest, NamedTargetsAreLocatedOrInvalid) {
    Playback.SetCursorPoint({3, 4});
    // Without OnLocate a named target cannot be found: "Invalid arguments." is reported, the
    // pointer stays where it was and the action is done.
    const auto jump = Action("MouseTo Nowhere");
    jump->Step();
    EXPECT_EQ(Errors, (std::vector<std::string>{"Invalid arguments."}));
    EXPECT_EQ(Playback.GetCursorPoint(), (TKelDemoPoint{3, 4}));
    EXPECT_TRUE(jump->IsDone());

    std::string asked;
    // OnLocate gets the raw parameters; setting found supplies the point to move to.
    Playback.OnLocate = [&](TKelDemoPlayback&, const TKelDemoScriptParams& params,
                            TKelDemoPoint& point, bool& found) {
        const TKelPropertyValue name = params.GetValue(0);
        asked = std::holds_alternative<std::string>(name) ? std::get<std::string>(name) : "";
        if (asked == "ZoomIn") {
            point = {200, 50};
            found = true;
        }
    };
    const auto move = Action("MouseMove ZoomIn");
    StepAt(*move, {0, 10000});
    EXPECT_EQ(asked, "ZoomIn");
    EXPECT_EQ(Playback.GetCursorPoint(), (TKelDemoPoint{200, 50}));
    // One number and a name are not two numbers either.
    Action("MouseTo 5, x")->Step();
    EXPECT_EQ(Errors.size(), 2u);
}

// The pointer cannot leave the screen: a target off it becomes the nearest
// point on it, and a move there lasts only as long as that way.
TEST_F(KelDemoScriptActionTest, MoveTargetsStayOnTheScreen) {
    // In the cases below x clamps to -100..999 and y to 0..499, so the screen's right and bottom
    // values are not themselves reachable.
    Platform.Screen = {-100, 0, 1000, 500};
    Playback.OnLocate = [](TKelDemoPlayback&, const TKelDemoScriptParams&, TKelDemoPoint& point,
                           bool& found) {
        point = {5000, -5000};
        found = true;
    };
    // Exponents far beyond any double's range still clamp to an edge with no error, and a located
    // point (5000, -5000) clamps to (999, 0) too.
    const std::vector<std::pair<std::string, TKelDemoPoint>> cases{
        {"MouseTo 1E999999, -1E999999", {999, 0}},
        {"MouseTo 1e300, 1e300", {999, 499}},
        {"MouseTo -5000, 200", {-100, 200}},
        {"MouseTo -100, 499", {-100, 499}},
        {"MouseTo 10, 20", {10, 20}},
        {"MouseTo FarAway", {999, 0}},
    };
    for (const auto& [line, end] : cases) {
        Action(line)->Step();
        EXPECT_EQ(Playback.GetCursorPoint(), end) << line;
    }
    EXPECT_TRUE(Errors.empty());

    Playback.SetCursorPoint({0, 0});
    // The move's length is the 999 pixels to the clamped target (999 × 4 = 3996 ms), not the
    // distance to the number as written.
    const auto move = Action("MouseMove 1E999999, -1E999999");
    // 999 pixels at speed 5: 3996 ms.
    StepAt(*move, {0, 3995});
    EXPECT_FALSE(move->IsDone());
    StepAt(*move, {3996});
    EXPECT_TRUE(move->IsDone());
    EXPECT_EQ(Platform.SystemCursor, (TKelDemoPoint{999, 0}));
}

TEST_F(KelDemoScriptActionTest, ClicksPressAtTheEndOfTheMove) {
    const auto click = Action("MOUSECLICK 10, 10");
    int steps = 0;
    for (Platform.Now = 0; !click->IsDone(); Platform.Now += 10, ++steps)
        click->Step();
    // A click moves to the point, then gives exactly one down and one up, the up at the target.
    ASSERT_EQ(Platform.Buttons.size(), 2u);
    EXPECT_EQ(Platform.Buttons[0].Button, TKelDemoButton::Left);
    EXPECT_TRUE(Platform.Buttons[0].Down);
    EXPECT_FALSE(Platform.Buttons[1].Down);
    EXPECT_EQ(Platform.Buttons[1].Point, (TKelDemoPoint{10, 10}));

    Platform.Buttons.clear();
    const auto right = Action("MouseRightClick");
    while (!right->IsDone())
        right->Step();
    ASSERT_EQ(Platform.Buttons.size(), 2u);
    // MouseRightClick gives the same pair of events on the right button.
    EXPECT_EQ(Platform.Buttons[0].Button, TKelDemoButton::Right);

    Platform.Buttons.clear();
    const auto twice = Action("MouseDblClick");
    while (!twice->IsDone())
        twice->Step();
    // A double click gives two down/up pairs, four events in all.
    EXPECT_EQ(Platform.Buttons.size(), 4u);

    // A drag presses first, moves, then lets go.
    Platform.Buttons.clear();
    const auto drag = Action("MouseDrag 50, 70");
    for (Platform.Now = 0; !drag->IsDone(); Platform.Now += 10)
        drag->Step();
    ASSERT_EQ(Platform.Buttons.size(), 2u);
    // The drag presses where the last click left the pointer, (10, 10), and lets go at its target.
    EXPECT_EQ(Platform.Buttons[0].Point, (TKelDemoPoint{10, 10}));
    EXPECT_EQ(Platform.Buttons[1].Point, (TKelDemoPoint{50, 70}));
}

TEST_F(KelDemoScriptActionTest, BalloonShowsLocalizedTextForItsTime) {
    // The [1033] section after the byte-order mark holds the text table; "%Intro" looks up its key
    // there.
    Playback.Script.LoadFromLines({"\xEF\xBB\xBF[1033]", "Intro=Hello there"});
    Playback.SetCursorPoint({30, 40});
    {
        const auto action = Action("MESSAGE %Intro, 5");
        StepAt(*action, {0});
        ASSERT_EQ(Platform.Balloons.size(), 1u);
        const auto& balloon = *Platform.Balloons[0];
        EXPECT_EQ(balloon.Text, "Hello there");
        EXPECT_EQ(balloon.X, 30);
        EXPECT_EQ(balloon.Y, 40);
        // The balloon is anchored at the playback's point with the default placement 0; while it
        // shows, hints are off and the pointer is hidden.
        EXPECT_EQ(balloon.Placement, 0);
        EXPECT_FALSE(Platform.HintsEnabled);
        EXPECT_EQ(Platform.CursorHidden, 1);
        StepAt(*action, {4999});
        EXPECT_FALSE(action->IsDone());

        // Deactivated: the balloon goes, the pointer comes back.
        action->Suspend();
        EXPECT_EQ(balloon.Hides, 1);
        EXPECT_EQ(Platform.CursorHidden, 0);
        EXPECT_TRUE(Platform.HintsEnabled);
        // 4999 ms had passed before the suspend; the 4000 ms gap is not counted, so one more
        // millisecond ends it at 9001.
        Platform.Now = 9000;
        action->Resume();
        EXPECT_EQ(balloon.Shows, 2);
        EXPECT_EQ(Platform.CursorHidden, 1);
        StepAt(*action, {9000});
        EXPECT_FALSE(action->IsDone());
        StepAt(*action, {9001});
        EXPECT_TRUE(action->IsDone());
    }
    // Destroying the action at the end of the block removes the balloon, shows the pointer again
    // and turns hints back on.
    EXPECT_FALSE(Platform.Balloons[0]->Alive);
    EXPECT_EQ(Platform.CursorHidden, 0);
    EXPECT_TRUE(Platform.HintsEnabled);
}

TEST_F(KelDemoScriptActionTest, BalloonArguments) {
    struct TCase {
        std::string Line;
        std::string Text; // empty: nothing shown, done at once
        int Placement;
        uint32_t Duration;
    };
    Playback.Script.LoadFromLines({"\xEF\xBB\xBF[1033]", "Intro=Hi"});
    // The default time is 3000 ms; the second argument is in seconds and the third is the
    // placement. Placements 0, 5 and -1 all give 0; fractions round (2.6 to 3, 0.4 to 0); a quoted
    // "4" as time gives 3000. Numbers are shown in their decimal form and a lone % literally. A
    // missing key, no argument or empty text shows nothing.
    const std::vector<TCase> cases{
        {"Message 'One\\nTwo'", "One\nTwo", 0, 3000},
        {"Message x, 2.5, 3", "x", 3, 2500},
        {"Message x, 1, 0", "x", 0, 1000},
        {"Message x, 1, 5", "x", 0, 1000},
        {"Message x, 1, -1", "x", 0, 1000},
        {"Message x, \"4\", 4", "x", 4, 3000},
        {"Message x, 1, 2.6", "x", 3, 1000},
        {"Message x, 1, 0.4", "x", 0, 1000},
        {"Message 42", "42", 0, 3000},
        {"Message 0.5", "0.5", 0, 3000},
        {"Message 2.5e-1", "0.25", 0, 3000},
        {"Message %", "%", 0, 3000},
        {"Message %Missing, 5", "", 0, 0},
        {"Message", "", 0, 0},
        {"Message \"\"", "", 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        Platform.Balloons.clear();
        const auto action = Action(c.Line);
        StepAt(*action, {100});
        auto* balloon = dynamic_cast<TKelDemoScriptBalloonAction*>(action.get());
        ASSERT_NE(balloon, nullptr);
        EXPECT_EQ(balloon->GetText(), c.Text);
        if (c.Text.empty()) {
            EXPECT_TRUE(action->IsDone());
            // Even with no text a balloon is created on the platform, but it is never shown.
            ASSERT_EQ(Platform.Balloons.size(), 1u);
            EXPECT_EQ(Platform.Balloons[0]->Shows, 0);
            continue;
        }
        EXPECT_EQ(Platform.Balloons[0]->Placement, c.Placement);
        StepAt(*action, {100 + c.Duration - 1});
        EXPECT_FALSE(action->IsDone());
        StepAt(*action, {100 + c.Duration});
        EXPECT_TRUE(action->IsDone());
    }
    // Once every action is gone, the pointer is shown again.
    EXPECT_EQ(Platform.CursorHidden, 0);
}

TEST_F(KelDemoScriptActionTest, ABalloonsNumberTakesTheDecimalSeparatorGiven) {
    // Numbers are shown with the playback's DecimalSeparator; quoted text and non-numbers such as
    // 1.2.3 stay as written.
    Playback.DecimalSeparator = ",";
    const std::vector<std::pair<std::string, std::string>> cases{{"Message 0.5", "0,5"},
                                                                 {"Message -1.25E2", "-125"},
                                                                 {"Message 42", "42"},
                                                                 {"Message '0.5'", "0.5"},
                                                                 {"Message 1.2.3", "1.2.3"}};
    for (const auto& [line, text] : cases) {
        const auto action = Action(line);
        StepAt(*action, {0});
        EXPECT_EQ(dynamic_cast<TKelDemoScriptBalloonAction&>(*action).GetText(), text) << line;
    }
}

TEST_F(KelDemoScriptActionTest, BalloonOfACodePageScriptIsDecoded) {
    Playback.Script.LoadFromLines({"[Script]", "Message \xE4"});
    const auto action = Action((*Playback.Script.ScriptLines)[0]);
    StepAt(*action, {0});
    // The line is taken in the script's code page and reaches the balloon as UTF-8 text.
    EXPECT_EQ(Platform.Balloons[0]->Text, "\xC3\xA4");
}

TEST_F(KelDemoScriptActionTest, UserCommandsAreCarriedOutOrUnknown) {
    const auto unknown = Action("Frobnicate 1");
    // Without OnUserCommand an unknown word reports its error and is done at once.
    unknown->Step();
    EXPECT_TRUE(unknown->IsDone());
    EXPECT_EQ(Errors, (std::vector<std::string>{"Unknown command: \"FROBNICATE\""}));

    std::vector<std::string> done;
    Playback.OnUserCommand = [&](TKelDemoPlayback& playback, const std::string& command,
                                 const TKelDemoScriptParams& params,
                                 TKelDemoScriptUserAction& action, bool& handled) {
        // For other words handled stays false, so they would still be reported as unknown.
        if (command != "ZOOMIN")
            return;
        // The unquoted 3 arrives as an int32_t.
        done.push_back(command + std::to_string(std::get<int32_t>(params.GetValue(0))));
        action.Add(playback.CreateAction("MouseTo 9, 9"));
        // A null entry is passed over: two steps run the two MouseTo actions and the macro is
        // done.
        action.Add(nullptr);
        action.Add(playback.CreateAction("MouseTo 1, 2"));
        handled = true;
    };
    const auto zoom = Action("ZoomIn 3");
    zoom->Step();
    EXPECT_EQ(done, (std::vector<std::string>{"ZOOMIN3"}));
    EXPECT_FALSE(zoom->IsDone());
    EXPECT_EQ(Playback.GetCursorPoint(), (TKelDemoPoint{9, 9}));
    zoom->Step();
    EXPECT_TRUE(zoom->IsDone());
    EXPECT_EQ(Playback.GetCursorPoint(), (TKelDemoPoint{1, 2}));
    // Only the error from the first part remains; the handled command added none.
    EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(KelDemoScriptActionTest, MacroSuspendsAndResumesItsCurrentBalloon) {
    Playback.OnUserCommand = [&](TKelDemoPlayback& playback, const std::string&,
                                 const TKelDemoScriptParams&, TKelDemoScriptUserAction& action,
                                 bool& handled) {
        action.Add(playback.CreateAction("Message Hi, 1"));
        handled = true;
    };
    const auto action = Action("Explain");
    // Two steps at time 0 bring up the macro's balloon and hide the pointer.
    StepAt(*action, {0, 0});
    ASSERT_EQ(Platform.Balloons.size(), 1u);
    EXPECT_EQ(Platform.CursorHidden, 1);
    // Suspending the macro suspends its current balloon: it is hidden and the pointer is shown
    // again.
    action->Suspend();
    EXPECT_EQ(Platform.Balloons[0]->Hides, 1);
    EXPECT_EQ(Platform.CursorHidden, 0);
    Platform.Now = 5000;
    // No time had passed before the suspend, so the one-second balloon runs from the resume at
    // 5000 and ends at 6000.
    action->Resume();
    EXPECT_EQ(Platform.CursorHidden, 1);
    StepAt(*action, {5999});
    EXPECT_FALSE(action->IsDone());
    StepAt(*action, {6000});
    EXPECT_TRUE(action->IsDone());
}

} // namespace
