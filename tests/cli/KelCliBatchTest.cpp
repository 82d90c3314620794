// The batch runner with a stand-in worker: a shell script that notes what it
// was given and how many workers ran beside it.
#include "cli/KelCliBatch.h"
#include "cli/KelCliRun.h"
#include "cli/KelCommandLine.h"
#include "tests/core/KelTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Parses the arguments as the command line would, and fails the test with the parser's message if
// they are refused.
TKelCommandLine Parsed(const std::vector<std::string>& args) {
    TKelCommandLine line;
    std::string error;
    EXPECT_TRUE(ParseCommandLine(args, line, error)) << error;
    return line;
}

// Reads a whole file as bytes; a missing file gives an empty string.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits text at newlines; a trailing newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The suffix goes before the last extension only, so x.tar.png becomes x.tar_level.png. A format
// replaces another format's extension (a.png becomes a-s.jpeg), keeps one that already names it in
// another case or spelling (a.JPG for jpg, a.TIFF for tif), and appends its own only to a name
// without one.
TEST(KelCliBatch, OutputNamesTakeTheSuffixAndTheFormatsExtension) {
    const struct {
        std::vector<std::string> Options;
        const char* Input;
        const char* Output;
    } cases[] = {
        {{}, "in/a.jpg", "out/a.jpg"},
        {{"--suffix", "_level"}, "in/a.jpg", "out/a_level.jpg"},
        {{"--suffix", "_level"}, "x.tar.png", "out/x.tar_level.png"},
        {{"--suffix", "-s", "--format", "jpeg"}, "a.png", "out/a-s.jpeg"},
        {{"--format", "jpg"}, "a.JPG", "out/a.JPG"},
        {{"--format", "jpeg"}, "a.jpg", "out/a.jpg"},
        {{"--format", "tif"}, "a.TIFF", "out/a.TIFF"},
        {{"--format", "png"}, "noextension", "out/noextension.png"},
        {{}, "noextension", "out/noextension"},
    };
    for (const auto& c : cases) {
        // Every case writes into the relative folder out, so the expected names start with out/.
        std::vector<std::string> args{c.Input, "--output-dir", "out"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        std::vector<TKelBatchFile> files;
        std::string error;
        ASSERT_TRUE(PlanBatch(Parsed(args), files, error)) << c.Input << ": " << error;
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].Input, c.Input);
        EXPECT_EQ(files[0].Output, c.Output) << c.Input;
    }
}

// Each refusal names the two inputs that would meet, or the output that would land on an input.
// Folders are compared by where they lead, so in/../in counts as in.
TEST(KelCliBatch, RefusesAnOutputTwiceOrAnOutputThatIsAnInput) {
    TKelTestFolder folder;
    const std::string in = (folder.Path() / "in").string();
    const std::string a = folder.Write("in/a.jpg", "a").string();
    const std::string other = folder.Write("other/a.jpg", "other").string();
    const std::string level = folder.Write("in/a_level.jpg", "level").string();
    const struct {
        std::vector<std::string> Args;
        std::string Error;
    } cases[] = {
        {{a, other, "--output-dir", "out"},
         "'" + a + "' and '" + other +
             "' would both be written as out/a.jpg; give them separate runs"},
        {{a, a, "--output-dir", "out"},
         "'" + a + "' and '" + a + "' would both be written as out/a.jpg; give them separate runs"},
        {{a, "--output-dir", in, "--overwrite"},
         in + "/a.jpg is one of the inputs and would be written over; give --suffix or another "
              "--output-dir"},
        // Through another name of the same folder.
        {{a, "--output-dir", in + "/../in"},
         in + "/../in/a.jpg is one of the inputs and would be written over; give --suffix or "
              "another --output-dir"},
        {{a, level, "--output-dir", in, "--suffix", "_level"},
         in + "/a_level.jpg is one of the inputs and would be written over; give --suffix or "
              "another "
              "--output-dir"},
    };
    for (const auto& c : cases) {
        std::vector<TKelBatchFile> files;
        std::string error;
        EXPECT_FALSE(PlanBatch(Parsed(c.Args), files, error));
        EXPECT_EQ(error, c.Error);
    }
    // The same names are fine for levels, which write nothing.
    std::vector<TKelBatchFile> files;
    std::string error;
    // --detect-level writes no files, so two inputs with the same name pass.
    ASSERT_TRUE(PlanBatch(Parsed({"--detect-level", a, other}), files, error)) << error;
    EXPECT_EQ(files.size(), 2u);
}

// The bar is 30 characters wide and fills done/total of it, rounded down: 1 of 4 gives 7 marks.
// Time left is elapsed time per file done times files left: 10 s for 1 file with 3 left gives
// 0:30, and 4000 s for 1 of 2 gives 1:06:40. None is shown before the first file or after the
// last, and failures only when there are some.
TEST(KelCliBatch, ProgressBar) {
    const struct {
        size_t Done, Total, Failed;
        double Seconds;
        const char* Bar;
    } cases[] = {
        {0, 4, 0, 0, "[------------------------------] 0/4 files"},
        {1, 4, 0, 10, "[#######-----------------------] 1/4 files, 0:30 left"},
        {2, 4, 1, 100, "[###############---------------] 2/4 files, 1 failed, 1:40 left"},
        {1, 2, 0, 4000, "[###############---------------] 1/2 files, 1:06:40 left"},
        {4, 4, 4, 5, "[##############################] 4/4 files, 4 failed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressBar(c.Done, c.Total, c.Failed, c.Seconds), c.Bar);
}

class KelCliBatchRun : public testing::Test {
protected:
    // A worker that notes its arguments, counts the workers running beside
    // it, and then does what its input's name says: "bad" fails with a
    // message, "crash" dies of a signal, "note" says that --auto-level left
    // the picture unturned and succeeds,
    // "level" prints a level, "slow" only sleeps ten seconds, "finish" writes
    // its output (a new file moved into place) and then sleeps ten seconds.
    void SetUp() override {
        // Everything the worker notes goes into the test folder: args.txt, counts.txt and a
        // running.PID marker for each live worker.
        Worker = (Folder.Path() / "worker.sh").string();
        const std::string dir = Folder.Path().string();
        // Each worker puts down its marker and then counts the markers, so it records how many
        // workers are alive as it starts. Slow and finish workers end in exec sleep and keep their
        // marker; the others remove theirs before their outcome. The finish case takes its output
        // name from the argument after -o.
        std::ofstream(Worker)
            << "#!/bin/sh\n"
               "d='" +
                   dir +
                   "'\n"
                   "echo \"$*\" >> \"$d/args.txt\"\n"
                   "touch \"$d/running.$$\"\n"
                   "ls \"$d\" | grep -c '^running\\.' >> \"$d/counts.txt\"\n"
                   "case \"$*\" in\n"
                   "  *slow*) exec sleep 10;;\n"
                   "  *finish*) for o; do [ \"$p\" = -o ] && out=\"$o\"; p=\"$o\"; done\n"
                   "    echo written > \"$out.new\"; mv \"$out.new\" \"$out\"; exec sleep 10;;\n"
                   "  *) sleep 0.4;;\n"
                   "esac\n"
                   "rm \"$d/running.$$\"\n"
                   "case \"$*\" in\n"
                   "  *bad*) echo 'verlome-cli: a note first' >&2; echo 'verlome-cli: cannot open "
                   "it' >&2; exit 1;;\n"
                   "  *crash*) kill -SEGV $$;;\n"
                   "  *note*) echo 'verlome-cli: " +
                   std::string(UnturnedNote) +
                   " found; the picture is not turned' >&2;;\n"
                   "  *level*) echo 'angle=1.50 confidence=0.50';;\n"
                   "esac\n"
                   "exit 0\n";
        // Without execute permission the batch could not start the script.
        chmod(Worker.c_str(), 0755);
    }

    // Runs the batch with the script as its worker and keeps its standard output and error for the
    // checks.
    int Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunBatch(Parsed(args), Worker, out, err, false);
        Out = out.str();
        Err = err.str();
        return status;
    }

    // One count per worker start, in the order the workers appended them.
    std::vector<int> Counts() const {
        std::vector<int> counts;
        for (const std::string& line : Lines(ReadText(Folder.Path() / "counts.txt")))
            counts.push_back(std::stoi(line));
        return counts;
    }

    TKelTestFolder Folder;
    std::string Worker;
    std::string Out, Err;
};

TEST_F(KelCliBatchRun, RunsNWorkersAtOnceAndNeverMore) {
    const std::string out = (Folder.Path() / "out").string();
    // Six files run with one job and with three. The highest count any worker saw must equal the
    // job count, so no more ran at once and, with three, enough did.
    for (const int jobs : {1, 3}) {
        // Removed between rounds, so the counts and arguments of one round do not mix with the
        // other.
        std::filesystem::remove(Folder.Path() / "counts.txt");
        std::filesystem::remove(Folder.Path() / "args.txt");
        std::vector<std::string> args{"a.jpg", "b.jpg",       "c.jpg", "d.jpg",
                                      "e.jpg", "f.jpg",       "--cw",  "--output-dir",
                                      out,     "--overwrite", "-j",    std::to_string(jobs)};
        ASSERT_EQ(Run(args), 0) << Err;
        const std::vector<int> counts = Counts();
        ASSERT_EQ(counts.size(), 6u);
        EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), jobs);
        // Every file once, with the operations and its own output.
        std::vector<std::string> given = Lines(ReadText(Folder.Path() / "args.txt"));
        // Sorted, because with -j 3 the workers append their lines in any order.
        std::sort(given.begin(), given.end());
        std::vector<std::string> expected;
        for (const char* name : {"a", "b", "c", "d", "e", "f"})
            expected.push_back("--cw -o " + out + "/" + name + ".jpg -- " + name + ".jpg");
        EXPECT_EQ(given, expected);
    }
    // The batch creates the output folder itself.
    EXPECT_TRUE(std::filesystem::is_directory(out));
}

TEST_F(KelCliBatchRun, GoesOnPastFailuresAndNamesEach) {
    const std::string out = (Folder.Path() / "out").string();
    // One job keeps the lines in file order, and any failure makes the exit status 1.
    ASSERT_EQ(Run({"good.jpg", "bad.jpg", "crash.jpg", "note.jpg", "--output-dir", out, "-j", "1"}),
              1);
    // A worker's extra messages are passed on under its file's name, then comes a numbered line
    // per file. The summary and one indented line per failure close the report.
    const std::vector<std::string> lines = Lines(Err);
    ASSERT_EQ(lines.size(), 9u) << Err;
    EXPECT_EQ(lines[0], "verlome-cli: 1/4 good.jpg -> " + out + "/good.jpg");
    EXPECT_EQ(lines[1], "verlome-cli: bad.jpg: a note first");
    EXPECT_EQ(lines[2], "verlome-cli: 2/4 bad.jpg failed: cannot open it");
    // A worker killed by a signal is reported with the signal's number and name.
    EXPECT_EQ(lines[3],
              "verlome-cli: 3/4 crash.jpg failed: stopped by signal 11 (Segmentation fault)");
    EXPECT_EQ(lines[4], "verlome-cli: note.jpg: " + std::string(UnturnedNote) +
                            " found; the picture is not turned");
    EXPECT_EQ(lines[5], "verlome-cli: 4/4 note.jpg -> " + out + "/note.jpg");
    // rfind(…, 0) == 0 checks a prefix, since the elapsed time that follows varies.
    EXPECT_EQ(lines[6].rfind("verlome-cli: 2 of 4 files written in ", 0), 0u) << lines[6];
    // The file --auto-level left unturned is written, and counted apart.
    EXPECT_NE(lines[6].find(" s; 1 left unturned: no reliable level line; 2 failed:"),
              std::string::npos)
        << lines[6];
    EXPECT_EQ(lines[7], "verlome-cli:   bad.jpg: cannot open it");
    EXPECT_EQ(lines[8], "verlome-cli:   crash.jpg: stopped by signal 11 (Segmentation fault)");
    // Writing files prints nothing on standard output.
    EXPECT_TRUE(Out.empty());
}

// Ctrl+C: the running workers are stopped, no more start, and the summary
// says what is not done.
TEST_F(KelCliBatchRun, InterruptionStopsTheWorkersAndStartsNoMore) {
    // Once both workers run, however slowly the machine starts them.
    std::thread interrupt([this] {
        // Polls args.txt because each worker notes its arguments as it starts; the 30-second
        // deadline keeps a stalled start from hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Lines(ReadText(Folder.Path() / "args.txt")).size() < 2 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Sends SIGINT to this process, where the batch runs.
        kill(getpid(), SIGINT);
    });
    const int status = Run({"slow-a.jpg", "slow-b.jpg", "slow-c.jpg", "slow-d.jpg", "slow-e.jpg",
                            "--output-dir", (Folder.Path() / "out").string(), "-j", "2"});
    interrupt.join();
    // 130 is 128 plus SIGINT's number 2, the shell's code for an interrupted command.
    EXPECT_EQ(status, 130);
    // Still two argument lines: the three waiting files never started.
    EXPECT_EQ(Lines(ReadText(Folder.Path() / "args.txt")).size(), 2u);
    const std::vector<std::string> lines = Lines(Err);
    ASSERT_EQ(lines.size(), 1u) << Err;
    // Nothing was written since slow workers only sleep, so all 5 files count as not done.
    EXPECT_EQ(lines[0].rfind("verlome-cli: interrupted: 0 of 5 files written in ", 0), 0u) << Err;
    EXPECT_NE(lines[0].find(" s; 5 not done"), std::string::npos) << Err;
    // Ctrl+C is the program's own again.
    struct sigaction action {};
    // Reads the current SIGINT handler without changing it; the batch must have put the default
    // back.
    sigaction(SIGINT, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

// Ctrl+C reaches the whole process group, the workers as well as the batch,
// in whichever order: a worker it ends is not done, not failed, unless its
// output was complete and in place already.
TEST_F(KelCliBatchRun, InterruptionOfTheGroupCountsWhatIsOnDisk) {
    const std::filesystem::path out = Folder.Path() / "out";
    const std::filesystem::path report = Folder.Path() / "report.txt";
    // The batch runs in a child, so its whole group can be signalled without hitting the test
    // process.
    const pid_t batch = fork();
    ASSERT_GE(batch, 0);
    if (batch == 0) {
        // A group of its own, as a shell gives a command it starts.
        setpgid(0, 0);
        const int status = Run({"finish.jpg", "slow-b.jpg", "slow-c.jpg", "slow-d.jpg",
                                "--output-dir", out.string(), "-j", "2"});
        // The report goes to a file, since the child's Err exists only in the child's memory.
        std::ofstream(report) << Err;
        // _exit leaves the child without running the exit handlers it copied from the test
        // process.
        _exit(status);
    }
    // Set by both parent and child, so the group exists before kill whichever of them runs first.
    setpgid(batch, batch);
    // Once both workers run and the first has written its output.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Counts the markers of live workers; slow and finish workers never remove theirs.
    const auto running = [&] {
        return std::count_if(std::filesystem::directory_iterator(Folder.Path()),
                             std::filesystem::directory_iterator(), [](const auto& entry) {
                                 return entry.path().filename().string().starts_with("running.");
                             });
    };
    while ((running() < 2 || !std::filesystem::exists(out / "finish.jpg")) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A negative pid sends SIGINT to every process in the group: the batch and both workers.
    kill(-batch, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(batch, &status, 0), batch);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // The output that was moved into place before the signal survives whole.
    EXPECT_EQ(ReadText(out / "finish.jpg"), "written\n");
    const std::vector<std::string> lines = Lines(ReadText(report));
    ASSERT_EQ(lines.size(), 2u) << ReadText(report);
    // The finished file counts as written even though its worker was killed while sleeping.
    EXPECT_EQ(lines[0], "verlome-cli: 1/4 finish.jpg -> " + (out / "finish.jpg").string());
    EXPECT_EQ(lines[1].rfind("verlome-cli: interrupted: 1 of 4 files written in ", 0), 0u)
        << lines[1];
    EXPECT_NE(lines[1].find(" s; 3 not done"), std::string::npos) << lines[1];
    // Workers ended by the interrupt are not reported as failed.
    EXPECT_EQ(lines[1].find("failed"), std::string::npos) << lines[1];
}

// A name with a newline stays on its line: quoted for the shell, as ls does.
TEST_F(KelCliBatchRun, ControlCharactersInNamesAreQuoted) {
    const std::string out = (Folder.Path() / "out").string();
    // One job keeps the order: the name with a newline succeeds, and the name with a tab, which
    // contains "bad", fails.
    ASSERT_EQ(Run({"a\nb.jpg", "bad\tc.jpg", "--output-dir", out, "-j", "1"}), 1);
    const std::vector<std::string> lines = Lines(Err);
    ASSERT_EQ(lines.size(), 5u) << Err;
    // Each control character is written as $'\n' between quoted parts, so the name stays on one
    // line.
    EXPECT_EQ(lines[0], "verlome-cli: 1/2 'a'$'\\n''b.jpg' -> '" + out + "/a'$'\\n''b.jpg'");
    EXPECT_EQ(lines[1], "verlome-cli: 'bad'$'\\t''c.jpg': a note first");
    EXPECT_EQ(lines[2], "verlome-cli: 2/2 'bad'$'\\t''c.jpg' failed: cannot open it");
    EXPECT_EQ(lines[3].rfind("verlome-cli: 1 of 2 files written in ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "verlome-cli:   'bad'$'\\t''c.jpg': cannot open it");

    std::vector<TKelBatchFile> files;
    std::string error;
    // Both names come down to a\n.jpg in o, so they collide; the message quotes the names and the
    // output the same way.
    EXPECT_FALSE(PlanBatch(Parsed({"in/a\n.jpg", "a\n.jpg", "--output-dir", "o"}), files, error));
    EXPECT_EQ(error, "'in/a'$'\\n''.jpg' and 'a'$'\\n''.jpg' would both be written as "
                     "'o/a'$'\\n''.jpg'; give them separate runs");
}

TEST_F(KelCliBatchRun, LevelsOneLinePerFile) {
    // bad.jpg fails, so the status is 1, while the two level files succeed.
    ASSERT_EQ(Run({"--detect-level", "level-a.jpg", "bad.jpg", "level-b.jpg", "-j", "2",
                   "--min-confidence", "0.4"}),
              1);
    // Each run is as sure as the batch asks.
    std::vector<std::string> given = Lines(ReadText(Folder.Path() / "args.txt"));
    // Sorted, since two workers run at once and note their arguments in any order.
    std::sort(given.begin(), given.end());
    // --min-confidence is passed on to each worker ahead of --.
    EXPECT_EQ(given,
              (std::vector<std::string>{"--detect-level --min-confidence 0.4 -- bad.jpg",
                                        "--detect-level --min-confidence 0.4 -- level-a.jpg",
                                        "--detect-level --min-confidence 0.4 -- level-b.jpg"}));
    std::vector<std::string> lines = Lines(Out);
    // Levels go to standard output, one line per file under its name, in whatever order the
    // workers finish.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"level-a.jpg: angle=1.50 confidence=0.50",
                                               "level-b.jpg: angle=1.50 confidence=0.50"}));
    EXPECT_NE(Err.find("verlome-cli: bad.jpg failed: cannot open it\n"), std::string::npos) << Err;
    // For levels the summary counts files measured, not files written.
    EXPECT_NE(Err.find("2 of 3 files measured"), std::string::npos) << Err;
}

} // namespace
