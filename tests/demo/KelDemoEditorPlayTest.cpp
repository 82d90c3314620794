// The demo editor inside the whole program: playing its script with the
// program's player, stopping with Esc, and recording what the user does in
// the real tools.
#include "demo/KelDemoEditor.h"

#include "demo/KelDemoEditorForm.h"
#include "demo/KelDemonstration.h"
#include "demo/script/KelDemoPlayback.h"
#include "tests/tools/KelComponentOf.h"
#include "tests/tools/KelToolWindowFixture.h"
#include "tools/KelPaintBox.h"
#include "tools/KelRotationTool.h"
#include "tools/KelRotationToolFrame.h"
#include "view/KelGraphicsView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test starts from the program's tool window with the demo editor form already made, so
// Editor is the form that owns the Play, Record and Stop buttons used below.
class DemoEditorPlayTest : public KelToolWindowFixture {
protected:
    DemoEditorPlayTest() {
        GraphicsEditor->ImagesFolder = (fs::path(VERLOME_BIN_DIR) / "Images").string() + "/";
        TKelDemoEditorModule* module = ComponentOf<TKelDemoEditorModule>();
        // A fatal ASSERT cannot be used in a constructor, so this is an EXPECT; a missing module
        // still marks the test failed.
        EXPECT_NE(module, nullptr);
        module->CmDemoEditor();
        // Read only after CmDemoEditor, because the form is made on the first use of that command.
        Editor = module->Form();
    }

    // Static so the lambda in WaitForEnd, which captures nothing, can call it; the editor's Play
    // button and the direct Play call in the first test both go through this one player.
    static TKelDemoPlayback& Playback() { return DemonstrationModule->Playback(); }

    // The Script section's text, as typed into the box.
    void Type(const QString& text) {
        Editor->ScriptMemo->setFocus();
        QTest::keyClicks(Editor->ScriptMemo, text);
    }

    bool WaitForEnd() {
        return QTest::qWaitFor([] { return !Playback().IsPlaying(); }, 20000);
    }

    // Plays the editor's script, answering every message box with its first
    // button of answers in turn; the texts shown.
    std::vector<QString> PlayAnswering(const std::vector<QMessageBox::StandardButton>& answers) {
        std::vector<QString> texts;
        // Answers are handed out by position: the n-th box shown gets answers[n-1], and any box
        // beyond the list gets the last entry, because the index is capped at answers.size().
        TModalAnswer<QMessageBox> answer(
            [&](QMessageBox& box) {
                texts.push_back(box.text());
                // For answers {Yes, Ok}, the first box makes texts.size() 1, so min(1, 2) - 1 = 0
                // picks Yes; a third box gives min(3, 2) - 1 = 1, so it gets Ok again.
                box.button(answers.at(std::min(texts.size(), answers.size()) - 1))->click();
            },
            static_cast<int>(answers.size()));
        Idle();
        Editor->PlayToolButton->trigger();
        EXPECT_TRUE(WaitForEnd());
        // Boxes such as the end message can still come after the player stops, so their count is
        // waited for separately.
        EXPECT_TRUE(QTest::qWaitFor([&] { return texts.size() == answers.size(); }, 5000));
        Idle();
        return texts;
    }

    TKelDemoEditorForm* Editor = nullptr;
};

TEST_F(DemoEditorPlayTest, APlayedScriptHidesTheEditorAndEscStopsIt) {
    Type("Pause 30");
    std::vector<QString> texts;
    // The first box is the stop question, answered Yes so the play stops; the second is the end
    // message, answered Ok.
    TModalAnswer<QMessageBox> answer(
        [&](QMessageBox& box) {
            texts.push_back(box.text());
            box.button(texts.size() == 1 ? QMessageBox::Yes : QMessageBox::Ok)->click();
        },
        2);
    Idle();
    ASSERT_TRUE(Editor->PlayToolButton->isEnabled());
    Editor->PlayToolButton->trigger();
    ASSERT_TRUE(Playback().IsPlaying());
    EXPECT_FALSE(Editor->isVisible());
    EXPECT_EQ(*Playback().Script.ScriptLines, std::vector<std::string>{"Pause 30"})
        << "the text box's lines play";
    Idle();
    EXPECT_FALSE(Editor->PlayToolButton->isEnabled());
    EXPECT_FALSE(Editor->RecordMenuItem->isEnabled());
    EXPECT_TRUE(Editor->StopToolButton->isEnabled());

    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    QTest::qWait(50);
    QTest::keyClick(MainForm, Qt::Key_Escape);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts.size() == 2; }, 5000));
    EXPECT_EQ(texts, (std::vector<QString>{Text(172), Text(725)}))
        << "the stop question, then the end message";
    // The editor hides while its script plays and shows again once the play ends, here after a
    // stop.
    EXPECT_TRUE(Editor->isVisible()) << "back after the demonstration";
    Idle();
    EXPECT_TRUE(Editor->PlayToolButton->isEnabled());
    EXPECT_FALSE(Editor->StopMenuItem->isEnabled());

    // The player's own handlers are back: a script played from the list
    // ends with one end message and leaves the editor alone.
    Editor->hide();
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    TKelDemoScript script;
    // A script loaded from lines needs the [Script] header, which the editor's text box leaves
    // out.
    script.LoadFromLines({"[Script]", "Pause 0.1"});
    Playback().SetScript(script);
    std::vector<QString> after;
    TModalAnswer<QMessageBox> ok([&](QMessageBox& box) {
        after.push_back(box.text());
        box.button(QMessageBox::Ok)->click();
    });
    ASSERT_TRUE(Playback().Play(0));
    ASSERT_TRUE(WaitForEnd());
    // Exactly one end message and a still hidden editor show that the editor's own end handling is
    // no longer attached.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.WasAnswered(); }, 5000));
    EXPECT_EQ(after, std::vector<QString>{Text(725)});
    EXPECT_FALSE(Editor->isVisible());
}

// Refused by the question about the open photo, twice: the editor comes back
// each time, and the play after that ends once, with one end message.
TEST_F(DemoEditorPlayTest, APlayThatDoesNotStartLeavesTheHandlersAsTheyWere) {
    ASSERT_TRUE(
        GraphicsEditor->OpenFile(Path(fs::path(GraphicsEditor->ImagesFolder) / "coffee.jpg")));
    Type("Pause 0.1");
    for (int i = 0; i < 2; ++i) {
        // The open photo makes the play ask first; answering No keeps the player stopped and
        // brings the editor back.
        const std::vector<QString> texts = PlayAnswering({QMessageBox::No});
        ASSERT_EQ(texts, std::vector<QString>{Text(173)}) << i;
        EXPECT_FALSE(Playback().IsPlaying()) << i;
        EXPECT_TRUE(Editor->isVisible()) << i;
        ASSERT_NE(Document(), nullptr) << "the photo stays";
    }
    // With the save prompt skipped, no question about the photo is shown, the only box is the end
    // message, and the play leaves no document open.
    Document()->SkipSavePrompt = true;
    EXPECT_EQ(PlayAnswering({QMessageBox::Ok}), std::vector<QString>{Text(725)});
    EXPECT_EQ(Document(), nullptr);
    EXPECT_TRUE(Editor->isVisible());
}

TEST_F(DemoEditorPlayTest, RecordedLinesComeAtTheEndOfTheScriptSection) {
    auto* tool = ComponentOf<TKelRotationTool>();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(
        GraphicsEditor->OpenFile(Path(fs::path(GraphicsEditor->ImagesFolder) / "coffee.jpg")));
    Type("Pause 1");
    // Each case records one click on the clockwise button and one Undo press; with messages on,
    // only the Undo press also gets a Message line, placed just before its own line.
    const struct {
        bool ShowMessages;
        std::vector<std::string> Recorded;
    } cases[] = {
        {false,
         {"MouseCurvedMove RotationToolClockwise", "RotationToolClockwise", "MouseCurvedMove Undo",
          "Undo"}},
        {true,
         {"MouseCurvedMove RotationToolClockwise", "RotationToolClockwise", "MouseCurvedMove Undo",
          "Message \"Undo\"", "Undo"}},
    };
    // Both cases add to one script, so expected keeps growing: recorded lines go after the lines
    // already in the Script section.
    std::vector<std::string> expected{"Pause 1"};
    for (const auto& c : cases) {
        Idle();
        // trigger flips the check, so it is called only when the current state differs from the
        // case.
        if (Editor->MessageToolButton->isChecked() != c.ShowMessages)
            Editor->MessageToolButton->trigger();
        EXPECT_EQ(Playback().ShowMessages, c.ShowMessages);
        Idle();
        EXPECT_EQ(Editor->MessageComboBox->isEnabled(), c.ShowMessages);

        Editor->RecordToolButton->trigger();
        ASSERT_TRUE(Playback().IsRecording());
        EXPECT_TRUE(Editor->isVisible());
        EXPECT_FALSE(Editor->ScriptMemo->isEnabled()) << "no typing while recording";
        Click(tool->Frame->ClockwisePaintBox);
        Press(GraphicsEditor->UndoToolButton);
        Idle();
        Editor->StopToolButton->trigger();
        EXPECT_FALSE(Playback().IsRecording());
        EXPECT_TRUE(Editor->ScriptMemo->isEnabled());

        expected.insert(expected.end(), c.Recorded.begin(), c.Recorded.end());
        EXPECT_EQ(*Editor->Script.ScriptLines, expected) << c.ShowMessages;
        // The text box holds the lines joined by newlines with none after the last; pop_back drops
        // that extra one, and expected is never empty because it starts with Pause 1.
        std::string shown;
        for (const std::string& line : expected)
            shown += line + "\n";
        shown.pop_back();
        EXPECT_EQ(Editor->ScriptMemo->toPlainText().toStdString(), shown);
        EXPECT_TRUE(Editor->IsModified());
    }
    // Clicking the tool button records nothing once recording stopped.
    Click(tool->Frame->ClockwisePaintBox);
    EXPECT_EQ(*Editor->Script.ScriptLines, expected);
}

TEST_F(DemoEditorPlayTest, TheMessageBoxSetsTheTextRecordedForClicksOnTheImage) {
    // Starts at its default text; messages are switched on because the box is enabled only while
    // they are.
    EXPECT_EQ(Editor->MessageComboBox->currentText(), QStringLiteral("Click"));
    Idle();
    if (!Editor->MessageToolButton->isChecked())
        Editor->MessageToolButton->trigger();
    Idle();
    QLineEdit* edit = Editor->MessageComboBox->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "Here");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(DemonstrationModule->ClickMessage, "Here");
    ASSERT_GE(Editor->MessageComboBox->count(), 1);
    EXPECT_EQ(Editor->MessageComboBox->itemText(0), QStringLiteral("Here")) << "put first";
    // Enter again adds no second entry.
    const int entries = Editor->MessageComboBox->count();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Editor->MessageComboBox->count(), entries);
}

} // namespace
