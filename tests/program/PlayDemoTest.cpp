// verlome --play-demo FILE: one demonstration played at start-up, its end
// told by the exit status and standard error, never by a message box.
#include "app/framework/KelMainForm.h"
#include "demo/KelDemonstration.h"
#include "demo/script/KelDemoPlayback.h"
#include "editor/KelGraphicsEditor.h"
#include "tests/core/KelTestFolder.h"
#include "tests/program/KelProgramRun.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// The UTF-8 byte order mark that starts every demonstration file these tests write.
const std::string Bom = "\xEF\xBB\xBF";

std::string Demonstration(const std::string& scriptLines) {
    // Builds a file with an [Info] section titled Test, then [Script] and the given lines, all
    // with CRLF ends; for example "Pause 0.1\r\n" gives the mark followed by four lines, the last
    // one Pause 0.1.
    return Bom + "[Info]\r\nTitle=Test\r\n[Script]\r\n" + scriptLines;
}

// One file case: the bytes to write, the exit status expected, and a text that must appear
// somewhere in standard error.
struct TPlayCase {
    const char* Name;
    std::string Bytes; // empty: no file at all
    int Status;
    const char* Said;
};

class PlayDemoTest : public ::testing::TestWithParam<TPlayCase> {
protected:
    // A fresh folder for each case, serving both as the child's configuration home and as the
    // place of demo.dsc.
    TKelTestFolder Folder;
};

TEST_P(PlayDemoTest, EndsWithTheStatusAndSaysWhy) {
    const TPlayCase& c = GetParam();
    const fs::path file = Folder.Path() / "demo.dsc";
    // With empty Bytes nothing is written, so the AMissingFile case passes a path that does not
    // exist.
    if (!c.Bytes.empty())
        Folder.Write("demo.dsc", c.Bytes);
    WriteDemonstrationSettings(Folder.Path(), false);
    const TKelProgramRun run = RunProgram({"--play-demo", file.string()}, Folder.Path());
    EXPECT_EQ(run.Status, c.Status) << run.Errors;
    // Said is searched as a substring anywhere in standard error, not as a whole line.
    EXPECT_NE(run.Errors.find(c.Said), std::string::npos) << run.Errors;
}

std::string Junk() {
    // 4096 bytes from a fixed formula, the same on every run; taken modulo 251, each byte lies
    // between 0 and 250.
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919 + 13) % 251);
    return bytes;
}

// Status 0 means a script played to its end, 1 a script line that was refused (its message
// followed by that line), and 2 a file that cannot be read or holds nothing to play; each case's
// Name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Files, PlayDemoTest,
    ::testing::Values(TPlayCase{"AWordThatExists", Demonstration("RotationTool\r\nPause 0.1\r\n"),
                                0, "The demonstration has finished."},
                      TPlayCase{"AnUnknownWord",
                                Demonstration("RotationTool\r\nNoSuchWord 1, 2\r\n"), 1,
                                "Unknown command: \"NOSUCHWORD\"\nNoSuchWord 1, 2"},
                      TPlayCase{"InvalidArguments", Demonstration("MouseMove 1-2, 3\r\n"), 1,
                                "Invalid arguments.\nMouseMove 1-2, 3"},
                      TPlayCase{"AMissingFile", "", 2, "Cannot read the demonstration “"},
                      TPlayCase{"BinaryJunk", Junk(), 2, "Cannot read the demonstration “"},
                      TPlayCase{"NoScriptSection", Bom + "[Info]\r\nTitle=Nothing to play\r\n", 2,
                                "Cannot read the demonstration “"},
                      TPlayCase{"AnEmptyScript", Demonstration("; only a comment\r\n"), 2,
                                "no script lines to play"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Both forms without a file, the bare option as the last word and the equals sign with nothing
// after it, must end with 2.
TEST(PlayDemoOptionTest, WithoutItsFileEndsWithTwo) {
    TKelTestFolder folder;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--play-demo"}, std::vector<std::string>{"--play-demo="}}) {
        const TKelProgramRun run = RunProgram(arguments, folder.Path());
        EXPECT_EQ(run.Status, 2) << run.Errors;
        EXPECT_NE(run.Errors.find("--play-demo needs the demonstration file"), std::string::npos)
            << run.Errors;
    }
}

// Both spellings must play, and the file must never be taken as an image to open, which would
// print Cannot open.
TEST(PlayDemoOptionTest, TheFileIsNotOpenedAsAnImageAndTheEqualsFormPlays) {
    TKelTestFolder folder;
    const fs::path file = folder.Write("demo.dsc", Demonstration("Pause 0.1\r\n"));
    WriteDemonstrationSettings(folder.Path(), false);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--play-demo=" + file.string()},
          std::vector<std::string>{"--play-demo", file.string()}}) {
        const TKelProgramRun run = RunProgram(arguments, folder.Path());
        EXPECT_EQ(run.Status, 0) << run.Errors;
        EXPECT_NE(run.Errors.find("The demonstration has finished."), std::string::npos)
            << run.Errors;
        EXPECT_EQ(run.Errors.find("Cannot open"), std::string::npos) << run.Errors;
    }
}

// Played alone, the program leaves the list's setting as the user left it,
// and shows no list even when that setting asks for it at start.
TEST(PlayDemoSettingsTest, ShowAtStartupStaysAsItWas) {
    // Each value gets its own folder, so the second run never sees the first run's settings.
    for (const bool show : {false, true}) {
        TKelTestFolder folder;
        const fs::path file = folder.Write("demo.dsc", Demonstration("RotationTool\r\n"));
        WriteDemonstrationSettings(folder.Path(), show);
        const TKelProgramRun run = RunProgram({"--play-demo", file.string()}, folder.Path());
        EXPECT_EQ(run.Status, 0) << run.Errors;
        bool found = false;
        EXPECT_EQ(ReadShowAtStartup(folder.Path(), found), show);
        EXPECT_TRUE(found);
    }
}

// A fresh start shows the list by default; playing alone keeps that default.
TEST(PlayDemoSettingsTest, AFreshStartKeepsTheDefault) {
    TKelTestFolder folder;
    const fs::path file = folder.Write("demo.dsc", Demonstration("Pause 0.1\r\n"));
    // No settings are written first, so the program starts without a settings file.
    const TKelProgramRun run = RunProgram({"--play-demo", file.string()}, folder.Path());
    EXPECT_EQ(run.Status, 0) << run.Errors;
    bool found = false;
    EXPECT_TRUE(ReadShowAtStartup(folder.Path(), found));
    EXPECT_TRUE(found);
}

// An image named beside the option opens first; the demonstration closes it
// without a question.
TEST(PlayDemoOptionTest, AnImageOfTheCommandLineIsClosedWithoutAQuestion) {
    TKelTestFolder folder;
    const fs::path file = folder.Write("demo.dsc", Demonstration("Pause 0.3\r\n"));
    WriteDemonstrationSettings(folder.Path(), false);
    const fs::path log = folder.Path() / "log.txt";
    TKelProgramHooks hooks;
    // Every 20 ms, any modal message box is logged as asked and then rejected, so a question
    // cannot hold the run and the test fails on the log instead; returning false keeps polling for
    // the whole run.
    hooks.Poll = [log] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::ofstream(log, std::ios::app) << "asked " << box->text().toStdString() << "\n";
            box->reject();
        }
        return false;
    };
    hooks.AtQuit = [log] {
        // Opening puts it at the top of the recent files.
        std::ofstream(log, std::ios::app)
            << "recent " << GraphicsEditor->RecentFiles.value(0).toStdString() << "\n"
            << (GraphicsEditor->CurrentDocument() == nullptr ? "closed" : "still open") << "\n";
    };
    // A picture from the source tree, named after the demonstration file so the program opens it.
    const fs::path image = fs::path(VERLOME_SOURCE_DIR) / "Images" / "coffee.jpg";
    const TKelProgramRun run =
        RunProgram({"--play-demo", file.string(), image.string()}, folder.Path(), hooks);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.find("asked"), std::string::npos) << text;
    // The document must be gone by the time the event loop has ended.
    EXPECT_TRUE(text.ends_with("closed\n")) << text;
    // The image's path as the first recent file proves that it really was opened.
    EXPECT_NE(text.find("recent " + image.string() + "\n"), std::string::npos) << text;
}

// Esc stops the demonstration without asking; that is not the end, so 1.
TEST(PlayDemoStopTest, EscEndsWithOne) {
    TKelTestFolder folder;
    const fs::path file = folder.Write("demo.dsc", Demonstration("Pause 60\r\n"));
    WriteDemonstrationSettings(folder.Path(), false);
    const fs::path log = folder.Path() / "title.txt";
    TKelProgramHooks hooks;
    // Waits until playback runs and the main window is visible, records the title while playing,
    // and presses Esc; returning true stops the polling, so Esc is sent only once.
    hooks.Poll = [log] {
        if (DemonstrationModule == nullptr || !DemonstrationModule->Playback().IsPlaying() ||
            MainForm == nullptr || !MainForm->isVisible())
            return false;
        // Overwrites the log, so the title during play is its first line.
        std::ofstream(log) << MainForm->windowTitle().toStdString();
        QTest::keyClick(MainForm, Qt::Key_Escape);
        return true;
    };
    hooks.AtQuit = [log] {
        std::ofstream(log, std::ios::app) << "\n" << MainForm->windowTitle().toStdString();
    };
    const TKelProgramRun run = RunProgram({"--play-demo", file.string()}, folder.Path(), hooks);
    EXPECT_EQ(run.Status, 1) << run.Errors;
    EXPECT_NE(run.Errors.find("The demonstration was stopped."), std::string::npos) << run.Errors;
    // A stopped play must not also report that it has finished.
    EXPECT_EQ(run.Errors.find("has finished"), std::string::npos) << run.Errors;
    // The demonstration's title while it played, the program's after.
    std::ifstream in(log);
    std::string playing, after;
    std::getline(in, playing);
    std::getline(in, after);
    // The title during play contains the demonstration's title, Test; the title after it does not,
    // yet is not empty.
    EXPECT_NE(playing.find(" - Test"), std::string::npos) << playing;
    EXPECT_EQ(after.find(" - Test"), std::string::npos) << after;
    EXPECT_FALSE(after.empty());
}

// A message box nobody answers would hold the run for ever: these runs end
// long before this.
constexpr std::chrono::seconds NoWait{60};

// A message-box case: Said must appear on standard error, and AtLine, when set, on a line of its
// own.
struct TMessageCase {
    const char* Name;
    std::string Script;
    const char* Said;
    const char* AtLine; // the script line it came from; none before the play
};

class PlayDemoMessageTest : public ::testing::TestWithParam<TMessageCase> {};

// Played alone, every message box the program would show goes to standard
// error instead, and the run ends there as stopped early.
TEST_P(PlayDemoMessageTest, GoesToStandardErrorAndEndsWithOne) {
    const TMessageCase& c = GetParam();
    TKelTestFolder folder;
    const fs::path file = folder.Write("demo.dsc", Demonstration(c.Script));
    WriteDemonstrationSettings(folder.Path(), false);
    std::vector<std::string> arguments{"--play-demo", file.string()};
    // An image of the command line that cannot be opened: said before the play.
    if (c.AtLine == nullptr)
        arguments.push_back((folder.Path() / "missing.jpg").string());
    // NoWait: if a box waited for an answer, the child would be killed after 60 seconds and the
    // case would fail rather than hang for the three-minute default.
    const TKelProgramRun run = RunProgram(arguments, folder.Path(), {}, NoWait);
    EXPECT_EQ(run.Status, 1) << run.Errors;
    EXPECT_NE(run.Errors.find(c.Said), std::string::npos) << run.Errors;
    if (c.AtLine != nullptr) {
        // The script line must stand alone on its own line, after the message.
        EXPECT_NE(run.Errors.find(std::string("\n") + c.AtLine + "\n"), std::string::npos)
            << run.Errors;
    }
    EXPECT_EQ(run.Errors.find("has finished"), std::string::npos) << run.Errors;
}

// AToolsRefusal asks the resize tool for 100000 by 100000 so that it refuses; the second case
// fails on the command line's image before any script line runs.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PlayDemoMessageTest,
    ::testing::Values(
        TMessageCase{"AToolsRefusal",
                     "ImageOpen coffee.jpg\r\nResize\r\nResizeDisproportional\r\n"
                     "ResizeWidth 100000\r\nResizeHeight 100000\r\nResizePerform\r\n"
                     "Pause 0.1\r\n",
                     "The new size is above the largest a picture may have", "ResizePerform"},
        TMessageCase{"AnImageThatCannotBeOpened", "Pause 0.1\r\n", "missing.jpg", nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// The settings are written once the demonstration has ended: a file that
// cannot be written is said on standard error, and a finished play still
// ends with 0.
TEST(PlayDemoSettingsTest, ASettingsFileThatCannotBeWrittenIsSaidAfterAFinishedPlay) {
    // Two ways to make the settings file unwritable: a named pipe in its place, or a real file
    // left readable by its owner only.
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "write-protected");
        TKelTestFolder folder;
        const fs::path file = folder.Write("demo.dsc", Demonstration("Pause 0.1\r\n"));
        const fs::path settings = ChildSettingsFile(folder.Path());
        if (pipe) {
            fs::create_directories(settings.parent_path());
            // ASSERT ends the whole test if the pipe cannot be made.
            ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);
        } else {
            WriteDemonstrationSettings(folder.Path(), false);
            // replace sets exactly owner_read, clearing every write permission.
            fs::permissions(settings, fs::perms::owner_read, fs::perm_options::replace);
        }
        const TKelProgramRun run =
            RunProgram({"--play-demo", file.string()}, folder.Path(), {}, NoWait);
        // A settings error after a finished play does not change the status from 0.
        EXPECT_EQ(run.Status, 0) << run.Errors;
        const size_t finished = run.Errors.find("The demonstration has finished.");
        const size_t settingsError = run.Errors.find("Cannot save the settings");
        EXPECT_NE(finished, std::string::npos) << run.Errors;
        EXPECT_NE(settingsError, std::string::npos) << run.Errors;
        // The settings error must come after the finish message, since settings are written only
        // once the play has ended.
        EXPECT_LT(finished, settingsError) << run.Errors;
    }
}

// The pointer cannot leave the screen, nor can a move: one aimed far off it
// ends at the edge in moments, not in weeks.
TEST(PlayDemoMoveTest, AMoveFarOffTheScreenEndsAtItsEdge) {
    TKelTestFolder folder;
    // The first move aims at numbers far beyond what a double holds, in both directions, and the
    // second at 1e300 each way; each must stop at the screen's edge so the play finishes within
    // NoWait.
    const fs::path file =
        folder.Write("demo.dsc", Demonstration("MouseSpeed 50\r\nMouseMove 1E999999, -1E999999\r\n"
                                               "MouseMove 1e300, 1e300\r\n"));
    WriteDemonstrationSettings(folder.Path(), false);
    const TKelProgramRun run =
        RunProgram({"--play-demo", file.string()}, folder.Path(), {}, NoWait);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_NE(run.Errors.find("The demonstration has finished."), std::string::npos) << run.Errors;
}

// A demonstration's own picture is none of the user's recent files.
TEST(PlayDemoOptionTest, TheDemonstrationsPictureIsNoRecentFile) {
    TKelTestFolder folder;
    const fs::path file =
        folder.Write("demo.dsc", Demonstration("ImageOpen coffee.jpg\r\nPause 0.1\r\n"));
    WriteDemonstrationSettings(folder.Path(), false);
    const fs::path log = folder.Path() / "log.txt";
    TKelProgramHooks hooks;
    // Logs the open document's file name and every recent file; the test expects coffee.jpg open
    // and no recent line at all.
    hooks.AtQuit = [log] {
        std::ofstream out(log);
        const TKelDocument* document = GraphicsEditor->CurrentDocument();
        out << "open " << (document != nullptr ? document->FileName : "nothing") << "\n";
        for (const QString& recent : GraphicsEditor->RecentFiles)
            out << "recent " << recent.toStdString() << "\n";
    };
    const TKelProgramRun run =
        RunProgram({"--play-demo", file.string()}, folder.Path(), hooks, NoWait);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // coffee.jpg at the end of a line shows that the script's picture was still open when the play
    // ended.
    EXPECT_NE(text.find("coffee.jpg\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("recent "), std::string::npos) << text;
}

} // namespace
