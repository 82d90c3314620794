/*
 * Starts the whole program in a forked child and reports how it ended, and reads or writes the
 * child's settings file around such runs. RunProgram forks, and the child sets its environment and
 * sends standard error to a file in configHome. It then stores the test's hooks in the file-wide
 * Hooks pointer and registers ConnectHooks as a Qt pre-routine before calling VerlomeMain, so the
 * hooks are wired as soon as the application object exists. The parent polls the child until it
 * exits or the timeout passes, then reads the error file into the result.
 */
#include "tests/program/KelProgramRun.h"

#include "app/KelProgram.h"
#include "app/framework/KelSettingsFileName.h"
#include "core/KelFileStream.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The demonstrations module's settings section.
constexpr TGuid DemonstrationSection{
    0x2032DB53, 0xFE8E, 0x4FB8, {0x84, 0x57, 0x43, 0xC5, 0x43, 0x0C, 0x9D, 0x6B}};

// The child's hooks; set after the fork, before the program starts.
TKelProgramHooks* Hooks = nullptr;

// Runs inside QCoreApplication's constructor: only connect and queue.
void ConnectHooks() {
    QCoreApplication* application = QCoreApplication::instance();
    if (Hooks->AtQuit)
        QObject::connect(application, &QCoreApplication::aboutToQuit, [] { Hooks->AtQuit(); });
    if (Hooks->Poll) {
        // The timer is parented to the application, so it lives exactly as long as the application
        // does.
        auto* timer = new QTimer(application);
        QObject::connect(timer, &QTimer::timeout, [timer] {
            // Poll runs every 20 ms once the event loop turns; its first true stops the timer, so
            // it is never called again.
            if (Hooks->Poll())
                timer->stop();
        });
        timer->start(20);
    }
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty string, because the iterator over a stream that failed to open
    // is at its end at once.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

fs::path ChildSettingsFile(const fs::path& configHome) {
    // The child runs VerlomeMain after fork, without exec, so its executable is this test program;
    // /proc/self/exe gives the same path the child resolves.
    return SettingsFileNameFor(fs::read_symlink("/proc/self/exe"), configHome.c_str(), nullptr);
}

void WriteDemonstrationSettings(const fs::path& configHome, bool showAtStartup) {
    const fs::path file = ChildSettingsFile(configHome);
    // A fresh configHome has no folders yet, so the chain is created before the file.
    fs::create_directories(file.parent_path());
    TKelSDFWriter writer(std::make_unique<TKelFileStream>(file.string(), TKelFileMode::Create));
    // One guid node holding field 1, the show flag, and field 2 as 0; EndNode closes the node.
    writer.WriteGuidNode(1, DemonstrationSection);
    writer.WriteBoolean(1, showAtStartup);
    writer.WriteInteger(2, 0);
    writer.EndNode();
}

bool ReadShowAtStartup(const fs::path& configHome, bool& found) {
    // Cleared first so every early return below leaves found false.
    found = false;
    auto stream = std::make_unique<TKelFileStream>(ChildSettingsFile(configHome).string(),
                                                   TKelFileMode::OpenRead);
    if (!stream->IsOpen())
        return false;
    TKelSDFReader reader(std::move(stream));
    bool show = false;
    if (!reader.FindGuidNode(1, DemonstrationSection))
        return false;
    // found only says whether field 1 could be read; show stays false when it could not.
    found = reader.ReadBoolean(1, show);
    return show;
}

TKelProgramRun RunProgram(const std::vector<std::string>& arguments, const fs::path& configHome,
                          TKelProgramHooks hooks, std::chrono::seconds timeout) {
    const fs::path errors = configHome / "stderr.txt";
    // Flushed before the fork so buffered error text is not written twice, once by each process.
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        // The texts and numbers the tests expect, whatever the machine's language.
        setenv("LC_ALL", "en_US.UTF-8", 1);
        // Exit code 100 marks a child that could not redirect its standard error.
        if (std::freopen(errors.c_str(), "w", stderr) == nullptr)
            _exit(100);
        Hooks = new TKelProgramHooks(std::move(hooks));
        qAddPreRoutine(&ConnectHooks);
        // argv points into these strings, so words must not change once argv is built.
        static std::vector<std::string> words;
        // The program's name comes first as argv[0]; the test's arguments follow.
        words.assign({"verlome"});
        words.insert(words.end(), arguments.begin(), arguments.end());
        static std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        const int status = VerlomeMain(argc, argv.data());
        std::fflush(stderr);
        // Ends the child with VerlomeMain's status without running exit handlers inherited from
        // the test process; standard error was flushed by hand just above.
        _exit(status);
    }
    TKelProgramRun run;
    int status = 0;
    // A steady clock, so changes to the wall clock cannot stretch or shorten the wait.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            // The blocking waitpid reaps the killed child; Status keeps its -1 in the result.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end";
            run.Errors = ReadAll(errors);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.Errors = ReadAll(errors);
    // A child ended by a signal keeps Status at -1 and fails the test, with its error text.
    if (WIFEXITED(status))
        run.Status = WEXITSTATUS(status);
    else
        ADD_FAILURE() << "signal " << WTERMSIG(status) << "\n" << run.Errors;
    return run;
}
