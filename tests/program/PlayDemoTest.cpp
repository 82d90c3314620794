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

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string Bom = "\xEF\xBB\xBF";

std::string Demonstration(const std::string& scriptLines) {
    return Bom + "[Info]\r\nTitle=Test\r\n[Script]\r\n" + scriptLines;
}

struct TPlayCase {
    const char* Name;
    std::string Bytes; // empty: no file at all
    int Status;
    const char* Said;
};

class PlayDemoTest : public ::testing::TestWithParam<TPlayCase> {
protected:
    TKelTestFolder Folder;
};

TEST_P(PlayDemoTest, EndsWithTheStatusAndSaysWhy) {
    const TPlayCase& c = GetParam();
    const fs::path file = Folder.Path() / "demo.dsc";
    if (!c.Bytes.empty())
        Folder.Write("demo.dsc", c.Bytes);
    WriteDemonstrationSettings(Folder.Path(), false);
    const TKelProgramRun run = RunProgram({"--play-demo", file.string()}, Folder.Path());
    EXPECT_EQ(run.Status, c.Status) << run.Errors;
    EXPECT_NE(run.Errors.find(c.Said), std::string::npos) << run.Errors;
}

std::string Junk() {
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919 + 13) % 251);
    return bytes;
}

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
    const fs::path image = fs::path(VERLOME_SOURCE_DIR) / "Images" / "coffee.jpg";
    const TKelProgramRun run =
        RunProgram({"--play-demo", file.string(), image.string()}, folder.Path(), hooks);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.find("asked"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("closed\n")) << text;
    EXPECT_NE(text.find("recent " + image.string() + "\n"), std::string::npos) << text;
}

// Esc stops the demonstration without asking; that is not the end, so 1.
TEST(PlayDemoStopTest, EscEndsWithOne) {
    TKelTestFolder folder;
    const fs::path file = folder.Write("demo.dsc", Demonstration("Pause 60\r\n"));
    WriteDemonstrationSettings(folder.Path(), false);
    const fs::path log = folder.Path() / "title.txt";
    TKelProgramHooks hooks;
    hooks.Poll = [log] {
        if (DemonstrationModule == nullptr || !DemonstrationModule->Playback().IsPlaying() ||
            MainForm == nullptr || !MainForm->isVisible())
            return false;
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
    EXPECT_EQ(run.Errors.find("has finished"), std::string::npos) << run.Errors;
    // The demonstration's title while it played, the program's after.
    std::ifstream in(log);
    std::string playing, after;
    std::getline(in, playing);
    std::getline(in, after);
    EXPECT_NE(playing.find(" - Test"), std::string::npos) << playing;
    EXPECT_EQ(after.find(" - Test"), std::string::npos) << after;
    EXPECT_FALSE(after.empty());
}

// These runs end long before this.
constexpr std::chrono::seconds NoWait{60};

// A demonstration's own picture is none of the user's recent files.
TEST(PlayDemoOptionTest, TheDemonstrationsPictureIsNoRecentFile) {
    TKelTestFolder folder;
    const fs::path file =
        folder.Write("demo.dsc", Demonstration("ImageOpen coffee.jpg\r\nPause 0.1\r\n"));
    WriteDemonstrationSettings(folder.Path(), false);
    const fs::path log = folder.Path() / "log.txt";
    TKelProgramHooks hooks;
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
    EXPECT_NE(text.find("coffee.jpg\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("recent "), std::string::npos) << text;
}

} // namespace
