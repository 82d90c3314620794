/*
 * Tests the demonstration module. It covers how script lines become commands and which handler
 * answers them, how named controls are located, and how recording appends lines. It also covers
 * how playing changes the application title and ends with a message box, and how settings and the
 * menu item behave. The fixture creates the main form and the module through the application,
 * points the module's demo folder at a temporary folder, and initializes the module before the
 * form. TTarget stands in for a component taking part in demonstrations and writes each question
 * it gets to one shared log, so the order in which components are asked can be read back. Message
 * boxes raised by the playback are answered through TModalAnswer.
 */
#include "demo/KelDemonstration.h"

#include "app/framework/KelMainForm.h"
#include "core/KelMemoryStream.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "demo/KelDemoPlayer.h"
#include "demo/KelDemoPoints.h"
#include "demo/script/KelDemoPlayback.h"
#include "demo/script/KelDemoScriptAction.h"
#include "demo/script/KelDemoTarget.h"
#include "tests/app/framework/KelAppFixture.h"
#include "tests/editor/KelModalAnswer.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// {2032DB53-FE8E-4FB8-8457-43C5430C9D6B}
constexpr TGuid DemonstrationsGuid{
    0x2032DB53, 0xFE8E, 0x4FB8, {0x84, 0x57, 0x43, 0xC5, 0x43, 0x0C, 0x9D, 0x6B}};

// A component taking part in demonstrations that answers one word and one
// element name, and logs what it was asked.
class TTarget : public QObject, public IKelDemoTarget {
public:
    // Log refers to the caller's vector, which every target in a test shares, so entries from all
    // targets interleave in call order.
    TTarget(std::string word, TKelDemoPoint point, std::vector<std::string>& log)
        : Word(std::move(word)), Point(point), Log(log) {}

    // Logs every command it is asked about, then claims only its own word. When no target matches,
    // handled stays false.
    void ExecuteDemoCommand(TKelDemoPlayback&, const std::string& command,
                            const TKelDemoScriptParams&, TKelDemoScriptUserAction&,
                            bool& handled) override {
        Log.push_back(Word + " asked " + command);
        if (command == Word)
            handled = true;
    }
    // Answers only when the first argument's text equals Word; otherwise point and found are left
    // as they were.
    void LocateDemoTarget(TKelDemoPlayback&, const TKelDemoScriptParams& params,
                          TKelDemoPoint& point, bool& found) override {
        if (DemoArgumentText(params.GetValue(0)) == Word) {
            point = Point;
            found = true;
        }
    }
    void StartDemoRecording(TKelDemoPlayback& playback) override {
        // Logs "again" if the playback already reports recording when this target is told, and
        // "records" otherwise.
        Log.push_back(Word + std::string(playback.IsRecording() ? " again" : " records"));
    }
    void StopDemoRecording(TKelDemoPlayback&) override { Log.push_back(Word + " stops"); }

private:
    std::string Word;
    TKelDemoPoint Point;
    std::vector<std::string>& Log;
};

class KelDemonstrationTest : public KelAppFixture {
protected:
    KelDemonstrationTest() {
        Application->CreateForm(MainForm);
        Application->CreateModule(DemonstrationModule);
        Module = DemonstrationModule;
        Module->DemoFolder = Folder.Path();
        Module->Initialize();
        MainForm->Initialize();
    }

    TKelDemoPlayback& Playback() { return Module->Playback(); }

    // The target is created as an application module, which is how the later tests reach it
    // through the playback. The local pointer is not used afterwards.
    void AddTarget(std::string word, TKelDemoPoint point, std::vector<std::string>& log) {
        TTarget* target = nullptr;
        Application->CreateModule(target, std::move(word), point, log);
    }

    // The user command a script line becomes, carried out; whether someone
    // handled it.
    bool Command(const std::string& line) {
        // Only user actions can be dispatched. A line that parses into any other kind of action
        // fails the expectation and counts as unhandled.
        std::unique_ptr<TKelDemoScriptAction> action = Playback().CreateAction(line);
        auto* user = dynamic_cast<TKelDemoScriptUserAction*>(action.get());
        EXPECT_NE(user, nullptr) << line;
        return user != nullptr && Playback().UserCommand(*user);
    }

    std::optional<TKelDemoPoint> Locate(const std::string& name) {
        TKelDemoScriptParams params;
        params.SetString(0, name);
        // -1, -1 is the start value; nullopt means no component or target found the name.
        TKelDemoPoint point{-1, -1};
        if (!Playback().Locate(params, point))
            return std::nullopt;
        return point;
    }

    void Load(const std::vector<std::string>& lines) {
        TKelDemoScript script;
        script.LoadFromLines(lines);
        Playback().SetScript(script);
    }

    bool WaitForEnd() {
        // Processes events for up to ten seconds until playback has ended.
        return QTest::qWaitFor([this] { return !Playback().IsPlaying(); }, 10000);
    }

    TKelDemonstrationModule* Module = nullptr;
};

TEST_F(KelDemonstrationTest, HandlersGetTheirArgumentOrTheirDefault) {
    std::vector<std::string> calls;
    Module->AddDemoCommand("plain", [&] { calls.emplace_back("plain"); });
    Module->AddDemoBoolCommand("Flag", true,
                               [&](bool value) { calls.push_back(value ? "true" : "false"); });
    Module->AddDemoIntCommand("Count", 7,
                              [&](int32_t value) { calls.push_back(std::to_string(value)); });
    Module->AddDemoFloatCommand("Scale", 1.25, [&](double value) {
        calls.push_back("f" + std::to_string(value).substr(0, 4));
    });
    // Names match in any letter case, and a plain command ignores an argument. Flag is false for 0
    // and for a string, and true for 2 and 0.5. Count turns 2.5 into 2 and 3.5 into 4, keeps its
    // default 7 for a string, and clamps 99999999999 to the int32 maximum. Scale keeps its default
    // 1.25 for a string.
    const struct {
        const char* Line;
        const char* Call;
    } cases[] = {{"Plain", "plain"},
                 {"PLAIN 1", "plain"},
                 {"Flag", "true"},
                 {"Flag 0", "false"},
                 {"Flag 2", "true"},
                 {"Flag \"yes\"", "false"},
                 {"Flag 0.5", "true"},
                 {"Count", "7"},
                 {"Count 2.5", "2"},
                 {"Count 3.5", "4"},
                 {"Count -4", "-4"},
                 {"Count \"x\"", "7"},
                 {"Count 99999999999", "2147483647"},
                 {"Scale", "f1.25"},
                 {"Scale 3", "f3.00"},
                 {"Scale \"x\"", "f1.25"}};
    for (const auto& c : cases) {
        calls.clear();
        EXPECT_TRUE(Command(c.Line)) << c.Line;
        EXPECT_EQ(calls, std::vector<std::string>{c.Call}) << c.Line;
    }
    // A word no one registered or claims is reported as unhandled.
    EXPECT_FALSE(Command("Unknown"));
}

TEST_F(KelDemonstrationTest, NamesAreStoredUpperCasedAndTheFirstRecordWins) {
    std::vector<std::string> calls;
    Module->AddDemoCommand("zoomIn", [&] { calls.emplace_back("first"); });
    Module->AddDemoCommand("ZOOMIN", [&] { calls.emplace_back("second"); });
    // Both registrations are kept and stored upper-cased, but the command goes to the one
    // registered first.
    ASSERT_EQ(Module->GetDemoCommands().size(), 2u);
    EXPECT_EQ(Module->GetDemoCommands()[0].Name, "ZOOMIN");
    EXPECT_TRUE(Command("ZoomIn"));
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST_F(KelDemonstrationTest, RegisteredWordsComeBeforeTargetsAndTargetsGoInCreationOrder) {
    std::vector<std::string> log;
    // Two targets share a word, so the test can show which of them answers.
    AddTarget("SHARED", TKelDemoPoint{1, 2}, log);
    AddTarget("OWN", TKelDemoPoint{3, 4}, log);
    AddTarget("SHARED", TKelDemoPoint{5, 6}, log);
    int registered = 0;
    Module->AddDemoCommand("Registered", [&] { ++registered; });

    EXPECT_TRUE(Command("Registered"));
    EXPECT_EQ(registered, 1);
    // A registered command is handled without asking any target.
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(Command("Shared"));
    // The first SHARED target claims the command, so the second one is never asked.
    EXPECT_EQ(log, std::vector<std::string>{"SHARED asked SHARED"});

    log.clear();
    EXPECT_TRUE(Command("Own"));
    // Targets are asked in creation order until one handles the command: the first SHARED target
    // logs its question before OWN claims it.
    EXPECT_EQ(log, (std::vector<std::string>{"SHARED asked OWN", "OWN asked OWN"}));

    log.clear();
    EXPECT_FALSE(Command("Nobody"));
    // An unhandled command is put to all three targets.
    EXPECT_EQ(log.size(), 3u);

    // Locate also stops at the first target, giving (1, 2) rather than (5, 6).
    const std::optional<TKelDemoPoint> shared = Locate("SHARED");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->X, 1);
    EXPECT_EQ(shared->Y, 2);
    EXPECT_FALSE(Locate("NOBODY"));
}

TEST_F(KelDemonstrationTest, LocateFindsRegisteredControlsAndItems) {
    std::vector<std::string> log;
    AddTarget("BUTTON", TKelDemoPoint{9, 9}, log);
    MainForm->show();
    auto* button = new QPushButton(QStringLiteral("Go"), MainForm);
    button->setGeometry(10, 20, 60, 30);
    button->show();
    Module->AddDemoComponent("Button", button);
    // A null component is not added, so only the button is registered.
    Module->AddDemoComponent("Nothing", nullptr);
    EXPECT_EQ(Module->GetDemoComponents().size(), 1u);

    // The lowercase name finds the registered button ahead of the BUTTON target, at the same point
    // GetDemoControlPoint gives.
    const std::optional<TKelDemoPoint> point = Locate("button");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->X, GetDemoControlPoint(button).X);
    EXPECT_EQ(point->Y, GetDemoControlPoint(button).Y);

    // A control gone since: the next answer counts.
    delete button;
    // With the button deleted, the target's (9, 9) is returned instead.
    const std::optional<TKelDemoPoint> after = Locate("BUTTON");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->X, 9);

    // An item shown nowhere is still found, at (0, 0).
    QAction hidden;
    Module->AddDemoComponent("Hidden", &hidden);
    const std::optional<TKelDemoPoint> nowhere = Locate("HIDDEN");
    ASSERT_TRUE(nowhere);
    EXPECT_EQ(nowhere->X, 0);
    EXPECT_EQ(nowhere->Y, 0);

    // The menu bar's own item.
    Module->AddDemoComponent("Demonstrations", Module->DemoMenuItem);
    TKelDemoPoint expected;
    ASSERT_TRUE(GetDemoMenuItemPoint(Module->DemoMenuItem, expected));
    const std::optional<TKelDemoPoint> menu = Locate("DEMONSTRATIONS");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->X, expected.X);
    EXPECT_EQ(menu->Y, expected.Y);
}

TEST_F(KelDemonstrationTest, RecordingAppendsLinesOnlyWhileRecording) {
    Load({"[Script]", "Pause 1"});
    // Before recording starts, none of the Record calls changes the script.
    Module->RecordDemoCommand("ZoomIn");
    Module->RecordDemoLine("Lost");
    Module->RecordDemoMove("Lost");
    EXPECT_EQ(*Playback().Script.ScriptLines, std::vector<std::string>{"Pause 1"});

    ASSERT_TRUE(Playback().StartRecording(-1));
    Module->RecordDemoCommand("ZoomIn");
    // RecordDemoCommand writes a MouseCurvedMove to the name and then the command, with any
    // argument after a space. RecordDemoMove writes only the move, and RecordDemoLine writes its
    // text as given.
    Module->RecordDemoCommand("ZoomIn", "1.5");
    Module->RecordDemoMove("Image");
    Module->RecordDemoLine("Message \"Click\"");
    Playback().StopRecording();
    // Once recording has stopped, lines are dropped again.
    Module->RecordDemoCommand("ZoomOut");
    // Recorded lines are appended after the script's existing Pause 1.
    EXPECT_EQ(*Playback().Script.ScriptLines,
              (std::vector<std::string>{"Pause 1", "MouseCurvedMove ZoomIn", "ZoomIn",
                                        "MouseCurvedMove ZoomIn", "ZoomIn 1.5",
                                        "MouseCurvedMove Image", "Message \"Click\""}));
}

TEST_F(KelDemonstrationTest, EveryTargetRecordsWhileThePlayerDoes) {
    std::vector<std::string> log;
    AddTarget("FIRST", TKelDemoPoint{}, log);
    AddTarget("SECOND", TKelDemoPoint{}, log);
    Load({"[Script]"});
    ASSERT_TRUE(Playback().StartRecording(-1));
    // Each target is told in creation order, and each sees the playback as not yet recording,
    // hence "records" rather than "again".
    EXPECT_EQ(log, (std::vector<std::string>{"FIRST records", "SECOND records"}));
    // Refused while recording: nobody is told twice.
    EXPECT_FALSE(Playback().StartRecording(-1));
    EXPECT_EQ(log.size(), 2u);
    Playback().StopRecording();
    // The second StopRecording tells nobody, so each target logs "stops" only once.
    Playback().StopRecording();
    EXPECT_EQ(log, (std::vector<std::string>{"FIRST records", "SECOND records", "FIRST stops",
                                             "SECOND stops"}));
}

TEST_F(KelDemonstrationTest, TheTitleShowsWhilePlayingAndComesBackAfterEveryEnd) {
    Application->SetTitle(QStringLiteral("Verlome"));
    // The three cases end playback in different ways: a registered command runs to the end, an
    // unknown word is met, or a long pause is stopped by the test and confirmed with Yes.
    const struct {
        const char* Name;
        std::vector<std::string> Lines;
        QMessageBox::StandardButton Answer;
        bool Stop;
    } cases[] = {
        {"finished", {"[Info]", "Title=Horizon", "[Script]", "Remember"}, QMessageBox::Ok, false},
        {"error", {"[Info]", "Title=Horizon", "[Script]", "NoSuchWord"}, QMessageBox::Ok, false},
        {"stopped", {"[Info]", "Title=Horizon", "[Script]", "Pause 30"}, QMessageBox::Yes, true},
    };
    QString during;
    // Captures the title while the script is running.
    Module->AddDemoCommand("Remember", [&] { during = Application->GetTitle(); });
    for (const auto& c : cases) {
        during.clear();
        Load(c.Lines);
        std::vector<QString> texts;
        TModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
            texts.push_back(box.text());
            box.button(c.Answer)->click();
        });
        ASSERT_TRUE(Playback().Play(0)) << c.Name;
        // While playing, the title is the application's title, a dash, and the script's Info
        // Title.
        EXPECT_EQ(Application->GetTitle(), QStringLiteral("Verlome - Horizon")) << c.Name;
        if (c.Stop) {
            // Stop is called 50 ms later from a timer so it lands while playback is under way; the
            // Yes answer confirms it.
            QTimer::singleShot(50, [this] { Playback().Stop(); });
        }
        ASSERT_TRUE(WaitForEnd()) << c.Name;
        // The closing message box may come after playback has ended, so the test waits for it
        // separately.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.WasAnswered(); }, 5000)) << c.Name;
        EXPECT_EQ(Application->GetTitle(), QStringLiteral("Verlome")) << c.Name;
        ASSERT_EQ(texts.size(), 1u) << c.Name;
        if (std::string(c.Name) == "finished") {
            EXPECT_EQ(during, QStringLiteral("Verlome - Horizon"));
            EXPECT_EQ(texts[0], Text(725));
        } else if (c.Stop) {
            EXPECT_EQ(texts[0], Text(172));
        } else {
            // An error message ends with the offending script line on a line of its own.
            EXPECT_TRUE(texts[0].endsWith(QStringLiteral("\nNoSuchWord")))
                << texts[0].toStdString();
        }
    }
}

TEST_F(KelDemonstrationTest, RefusingToStopKeepsPlayingUnderTheDemonstrationsTitle) {
    Application->SetTitle(QStringLiteral("Verlome"));
    Load({"[Info]", "Title=Long", "[Script]", "Pause 30"});
    ASSERT_TRUE(Playback().Play(0));
    TModalAnswer<QMessageBox> answer(
        [](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    // Answering No to the stop question keeps playback going, and Stop returns false.
    EXPECT_FALSE(Playback().Stop());
    EXPECT_TRUE(Playback().IsPlaying());
    EXPECT_EQ(Application->GetTitle(), QStringLiteral("Verlome - Long"));
    TModalAnswer<QMessageBox> yes([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(Playback().Stop());
    EXPECT_EQ(Application->GetTitle(), QStringLiteral("Verlome"));
}

TEST_F(KelDemonstrationTest, TheListComesBackAfterADemonstrationItStarted) {
    const std::filesystem::path file = Folder.Write("one.dsc", "[Script]\r\nMouseSpeed 50\r\n");
    std::vector<std::filesystem::path> asked;
    std::optional<std::filesystem::path> choice = file;
    // Stands in for the list dialog. The first call returns the file, and std::exchange makes
    // every later call return nullopt, as if the list was closed without a choice.
    Module->ChooseDemonstration = [&](const std::filesystem::path& folder) {
        asked.push_back(folder);
        return std::exchange(choice, std::nullopt);
    };
    Module->LastDemoIndex = 2;
    TModalAnswer<QMessageBox> answer(
        [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    Module->ShowDemonstrations();
    EXPECT_TRUE(Module->StartedFromList);
    // The index given before the choice, 2, is replaced by 3 once the file is chosen.
    EXPECT_EQ(Module->LastDemoIndex, 3);
    EXPECT_TRUE(Playback().IsPlaying());
    ASSERT_TRUE(WaitForEnd());
    // After the demonstration ends, the module shows the list again; the test waits for that
    // second call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, 5000));
    EXPECT_EQ(asked[0], Folder.Path());
    EXPECT_FALSE(Module->StartedFromList);
    // Closed without a choice: nothing plays.
    EXPECT_FALSE(Playback().IsPlaying());
    // The second call, closed without a choice, leaves the index at 3.
    EXPECT_EQ(Module->LastDemoIndex, 3);
}

TEST_F(KelDemonstrationTest, PlayDemoFilePlaysOnlyAFileOfTheFolder) {
    // A name with no matching file in the module's folder plays nothing.
    EXPECT_FALSE(Module->PlayDemoFile("missing"));
    EXPECT_FALSE(Playback().IsPlaying());
    Folder.Write("here.dsc", "[Script]\r\nPause 30\r\n");
    // The name is given without its extension, and here.dsc in the module's folder is played.
    ASSERT_TRUE(Module->PlayDemoFile("here"));
    EXPECT_TRUE(Playback().IsPlaying());
    EXPECT_FALSE(Module->StartedFromList);
    Module->UpdateControls();
    // While a demonstration plays, UpdateControls disables the module's menu item.
    EXPECT_FALSE(Module->DemoMenuItem->isEnabled());
    // While one plays, no other starts.
    EXPECT_FALSE(Module->PlayDemoFile("here"));
    TModalAnswer<QMessageBox> yes([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(Playback().Stop());
    Module->UpdateControls();
    EXPECT_TRUE(Module->DemoMenuItem->isEnabled());
}

// A number a Message shows is written as the program's language writes it;
// the script itself always takes a full stop.
TEST_F(KelDemonstrationTest, ANumberAMessageShowsHasTheLanguagesDecimalSeparator) {
    for (const auto& [language, text] :
         {std::pair{uint16_t{1031}, "0,5"}, {uint16_t{1033}, "0.5"}}) {
        SetLanguage(language);
        // Message here takes a number as its text and a duration in seconds. 0.5 shows as 0,5
        // under 1031 and as 0.5 under 1033, and 20.5 becomes a duration of 20500.
        Load({"[Script]", "Message 0.5, 20.5"});
        ASSERT_TRUE(Playback().Play(0));
        const auto* balloon = static_cast<const TKelDemoScriptBalloonAction*>(nullptr);
        // Polls until the current action is the balloon and its text is set, because the text may
        // be filled in after the action starts.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                balloon =
                    dynamic_cast<const TKelDemoScriptBalloonAction*>(Playback().GetCurrentAction());
                return balloon != nullptr && !balloon->GetText().empty();
            },
            5000))
            << language;
        EXPECT_EQ(balloon->GetText(), text) << language;
        EXPECT_EQ(balloon->GetDuration(), 20500) << "read with a full stop";
        TModalAnswer<QMessageBox> yes(
            [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        EXPECT_TRUE(Playback().Stop());
    }
}

TEST_F(KelDemonstrationTest, TheCommandSitsOnTheMenuBarJustBeforeHelp) {
    const QList<QAction*> items = MainForm->menuBar()->actions();
    // Help's position on the menu bar; the demonstrations item must sit right before it and have
    // no submenu.
    const qsizetype help = items.indexOf(MainForm->HelpMenuItem->menuAction());
    ASSERT_GT(help, 0);
    EXPECT_EQ(items[help - 1], Module->DemoMenuItem);
    EXPECT_EQ(Module->DemoMenuItem->text(), Text(37));
    EXPECT_EQ(Module->DemoMenuItem->menu(), nullptr);
}

TEST_F(KelDemonstrationTest, SettingsKeepShowAtStartupAndTheListPosition) {
    TKelMemoryStream stream;
    // Both values are saved, changed, and then loaded back, so the checks show the round trip
    // restores them.
    Module->ShowAtStartup = false;
    Module->LastDemoIndex = 4;
    {
        // Scoped so the writer is gone before the stream is rewound and read.
        TKelSDFWriter writer(stream);
        Module->SaveSettings(writer);
    }
    Module->ShowAtStartup = true;
    Module->LastDemoIndex = 0;
    stream.Seek(0);
    TKelSDFReader reader(stream);
    Module->LoadSettings(reader);
    EXPECT_FALSE(Module->ShowAtStartup);
    EXPECT_EQ(Module->LastDemoIndex, 4);

    stream.Seek(0);
    TKelSDFReader section(stream);
    // The values sit under DemonstrationsGuid, and the boolean read under 1 is ShowAtStartup.
    ASSERT_TRUE(section.FindGuidNode(1, DemonstrationsGuid));
    bool flag = true;
    EXPECT_TRUE(section.ReadBoolean(1, flag));
    EXPECT_FALSE(flag);
}

TEST_F(KelDemonstrationTest, ShowAtStartupOpensTheListOnceStartedUp) {
    for (const bool show : {false, true}) {
        int asked = 0;
        Module->ChooseDemonstration = [&](const std::filesystem::path&) {
            ++asked;
            return std::optional<std::filesystem::path>();
        };
        Module->ShowAtStartup = show;
        // Initialize does not ask for the list at once; the list is asked for after events are
        // processed, and only when ShowAtStartup is set.
        Module->Initialize();
        EXPECT_EQ(asked, 0);
        ProcessEvents();
        EXPECT_EQ(asked, show ? 1 : 0);
    }
}

} // namespace
