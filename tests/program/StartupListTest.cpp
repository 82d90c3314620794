// The demonstration list at start: shown on a fresh start, over the main
// window, and not when the settings turned it off.
#include "app/framework/KelMainForm.h"
#include "demo/KelDemonstrationForm.h"
#include "tests/core/KelTestFolder.h"
#include "tests/program/KelProgramRun.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Closes the list when it shows, and the main window a second after start
// (50 polls); the log says what was seen.
TKelProgramHooks CloseListAndWindow(const fs::path& log) {
    TKelProgramHooks hooks;
    hooks.Poll = [log, polls = 0]() mutable {
        if (auto* list = dynamic_cast<TKelDemonstrationForm*>(QApplication::activeModalWidget())) {
            std::ofstream(log, std::ios::app)
                << "list over " << (list->parentWidget() == MainForm ? "main window" : "other")
                << " with " << list->DemoListView->count() << " demonstrations\n";
            list->reject();
            return false;
        }
        if (++polls < 50 || QApplication::activeModalWidget() != nullptr)
            return false;
        MainForm->close();
        return true;
    };
    return hooks;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StartupListTest, AFreshStartShowsTheListOfTheShippedDemonstrations) {
    TKelTestFolder folder;
    const fs::path log = folder.Path() / "log.txt";
    const TKelProgramRun run = RunProgram({}, folder.Path(), CloseListAndWindow(log));
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(ReadText(log), "list over main window with 5 demonstrations\n");
    bool found = false;
    EXPECT_TRUE(ReadShowAtStartup(folder.Path(), found)) << "the list's box stays ticked";
    EXPECT_TRUE(found);
}

TEST(StartupListTest, SettingsCanTurnTheListOff) {
    TKelTestFolder folder;
    WriteDemonstrationSettings(folder.Path(), false);
    const fs::path log = folder.Path() / "log.txt";
    const TKelProgramRun run = RunProgram({}, folder.Path(), CloseListAndWindow(log));
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(ReadText(log), "");
}

} // namespace
