// The whole program run in a child process, as a user starts it: the real
// entry point with a command line, its own settings folder, the offscreen
// platform, English, and its standard error kept for the test.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct TKelProgramRun {
    // The exit status; -1 when the child was killed or ran too long.
    int Status = -1;
    std::string Errors;
};

// The settings file a child of this test program reads and writes, with
// configHome as XDG_CONFIG_HOME.
std::filesystem::path ChildSettingsFile(const std::filesystem::path& configHome);

// Writes a settings file holding only the demonstrations' section.
void WriteDemonstrationSettings(const std::filesystem::path& configHome, bool showAtStartup);
// The demonstrations' ShowAtStartup in the settings file; found is false
// when the file or its section is missing.
bool ReadShowAtStartup(const std::filesystem::path& configHome, bool& found);

// What a test does inside the child, from its event loop.
struct TKelProgramHooks {
    // Called every 20 ms once the event loop runs, until it returns true.
    std::function<bool()> Poll;
    // Runs when the program's event loop has ended, with every component
    // still alive, so a test can write down what the program shows.
    std::function<void()> AtQuit;
};

// Runs the program with arguments (after its name); a child still running
// after timeout is killed and the test fails. The default is long enough for
// the longest shipped demonstration on a busy machine.
TKelProgramRun RunProgram(const std::vector<std::string>& arguments,
                          const std::filesystem::path& configHome, TKelProgramHooks hooks = {},
                          std::chrono::seconds timeout = std::chrono::minutes(3));
