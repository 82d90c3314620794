/*
 * Runs a batch of image files by first planning each input's output name, then forking one child
 * per file that runs the program again with that file's arguments, with no more than the job limit
 * running at once. The parent loop starts workers while there is room, then reaps any finished
 * child with waitpid. It reads the child's output back from in-memory files and gives the result
 * to a reporter that draws progress and builds the summary. A SIGINT or SIGTERM handler sets a
 * flag that stops new starts and makes the loop send SIGTERM to running workers, and the loop
 * keeps reaping until none are left.
 */
#include "cli/KelCliBatch.h"

#include "cli/KelCliRun.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Each file runs in a process of its own: the documents and tools keep
// process-wide state (the editor host, the snapshot compressor), a file that
// brings a decoder down takes only its own run with it, and a worker holds
// one photo, so N workers hold at most N.

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

// Set only by NoteInterrupt and cleared by TInterruptWatch's constructor; RunBatch's loop
// conditions test it, and the summary reads it at the end.
volatile std::sig_atomic_t Interrupted = 0;

// Only stores the flag; the stopping itself happens in RunBatch's loop, which wakes from waitpid
// with EINTR and then tests the flag.
extern "C" void NoteInterrupt(int) {
    Interrupted = 1;
}

// Lowers byte by byte through tolower; the unsigned char cast keeps bytes above 127 from reaching
// tolower as negative values.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The input's extension, unless --format asks for a format it does not name.
std::string OutputExtension(const TKelCommandLine& line, const fs::path& input) {
    // extension() keeps the dot ("a.JPG" gives ".JPG") or is empty, so substr(1) drops the dot
    // before the lookup. With --format naming JPG's format the input's ".JPG" is kept in its own
    // case; otherwise, including an input with no extension, "." plus FormatName is used.
    const std::string extension = input.extension().string();
    if (!line.FormatId ||
        (!extension.empty() && FormatOfName(Lower(extension.substr(1))) == line.FormatId))
        return extension;
    return "." + line.FormatName;
}

// The cores this process may run on (taskset, a cluster's allocation).
int CoreCount() {
    cpu_set_t cores;
    // The affinity mask can be smaller than the machine; a count of 0 is raised to 1, and if the
    // call fails the online processor count is used, then 1.
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

std::string Duration(double seconds) {
    // Rounded to whole seconds, shown as m:ss under an hour and h:mm:ss from 3600 up: 125.4 gives
    // "2:05", 3725 gives "1:02:05".
    const long whole = std::lround(seconds);
    std::ostringstream text;
    if (whole >= 3600)
        text << whole / 3600 << ':' << std::setw(2) << std::setfill('0') << whole / 60 % 60;
    else
        text << whole / 60;
    text << ':' << std::setw(2) << std::setfill('0') << whole % 60;
    return text.str();
}

// Everything a finished worker wrote into one of its outputs.
std::string ReadAll(int handle) {
    std::string text;
    // The child's stdout and stderr share these file descriptions, so the offset stands at the end
    // of what it wrote; the read starts over from 0, and a failed rewind gives empty text.
    if (lseek(handle, 0, SEEK_SET) != 0)
        return text;
    char buffer[4096];
    // read returns 0 at the end; EINTR, as from Ctrl+C, is retried, and any other error keeps what
    // was read so far.
    for (ssize_t n; (n = read(handle, buffer, sizeof(buffer))) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Blank lines are dropped, so empty text gives no lines.
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// A worker's message without the program's name it starts with.
std::string Message(const std::string& line) {
    constexpr std::string_view Prefix = "verlome-cli: ";
    // rfind from position 0 is a starts-with test, so only a leading prefix is removed.
    return line.rfind(Prefix, 0) == 0 ? line.substr(Prefix.size()) : line;
}

// A file as it was when its worker started: a worker stopped after it had
// moved its complete output into place leaves another file there.
struct TFileIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    timespec Modified{};

    // lstat does not follow a symlink at the output; anything but a regular file leaves the
    // default identity with Exists false.
    static TFileIdentity Of(const std::string& name) {
        TFileIdentity identity;
        struct stat info;
        if (lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            identity = {true, info.st_dev, info.st_ino, info.st_mtim};
        return identity;
    }

    // A file moved into place has another inode, and one written in place has another modification
    // time. Two missing files compare equal, since all their fields are default.
    bool operator==(const TFileIdentity& other) const {
        return Exists == other.Exists && Device == other.Device && Inode == other.Inode &&
               Modified.tv_sec == other.Modified.tv_sec &&
               Modified.tv_nsec == other.Modified.tv_nsec;
    }
};

// File indexes the planned files; OutputBefore is taken just before the spawn, to judge a worker
// that the interruption stopped.
struct TWorker {
    size_t File = 0;
    pid_t Pid = -1;
    TFileIdentity OutputBefore;
    int Out = -1; // standard output and error, kept in memory files
    int Err = -1;
};

// Resets both to -1, so calling it twice closes nothing twice.
void CloseOutputs(TWorker& worker) {
    if (worker.Out >= 0)
        close(worker.Out);
    if (worker.Err >= 0)
        close(worker.Err);
    worker.Out = worker.Err = -1;
}

// Starts program with args; false with a reason.
bool Spawn(const std::string& program, const std::vector<std::string>& args, TWorker& worker,
           std::string& error) {
    // MFD_CLOEXEC keeps each worker's in-memory files out of later workers. dup2 makes copies
    // without that flag as the child's stdout and stderr, so those still reach the exec'd program.
    worker.Out = memfd_create("verlome-worker-out", MFD_CLOEXEC);
    worker.Err = memfd_create("verlome-worker-err", MFD_CLOEXEC);
    if (worker.Out < 0 || worker.Err < 0) {
        error = std::string("cannot start a worker: ") + std::strerror(errno);
        CloseOutputs(worker);
        return false;
    }
    // execv wants non-const char pointers: argv[0] is a static array, and the rest point into
    // args, which outlive the execv call in the child.
    std::vector<char*> argv;
    // The name a worker shows in ps.
    static char name[] = "verlome-cli";
    argv.push_back(name);
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Taken before fork so the child can tell whether the parent died before PR_SET_PDEATHSIG took
    // hold.
    const pid_t parent = getpid();
    worker.Pid = fork();
    if (worker.Pid == 0) {
        // Only async-signal-safe calls until exec.
        if (dup2(worker.Out, STDOUT_FILENO) < 0 || dup2(worker.Err, STDERR_FILENO) < 0)
            _exit(127);
        // A batch stopped by force takes its workers with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A different parent means the original one has already gone, so the death signal would
        // never come and the child exits instead of running alone.
        if (getppid() != parent)
            _exit(127);
        // execv returns only on failure; the fixed line then goes to the captured stderr, and
        // RunBatch reports "cannot start a worker" from it as the last message of a nonzero exit.
        execv(program.c_str(), argv.data());
        constexpr char Failed[] = "verlome-cli: cannot start a worker\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, Failed, sizeof(Failed) - 1);
        _exit(127);
    }
    // fork failed: there is no child, Pid is -1, and both in-memory files are closed.
    if (worker.Pid < 0) {
        error = std::string("cannot start a worker: ") + std::strerror(errno);
        CloseOutputs(worker);
        return false;
    }
    return true;
}

// The arguments of one file's run.
std::vector<std::string> WorkerArgs(const TKelCommandLine& line, const TKelBatchFile& file) {
    // A run gives FileArgs..., "-o", Output, "--", Input; with --detect-level it gives
    // "--detect-level", FileArgs..., "--", Input.
    std::vector<std::string> args;
    if (line.DetectLevel)
        args.push_back("--detect-level");
    args.insert(args.end(), line.FileArgs.begin(), line.FileArgs.end());
    if (!line.DetectLevel) {
        args.push_back("-o");
        args.push_back(file.Output);
    }
    // The input last, after "--": its name may start with '-'.
    args.push_back("--");
    args.push_back(file.Input);
    return args;
}

// What is said while the batch runs: progress on err, levels on out.
class TReporter {
public:
    // The bar is drawn only on a terminal and never for --detect-level; the constructor draws the
    // empty bar at once.
    TReporter(const TKelCommandLine& line, size_t total, std::ostream& out, std::ostream& err,
              bool terminal)
        : Line(line), Total(total), Out(out), Err(err), Bar(terminal && !line.DetectLevel),
          Start(TClock::now()) {
        DrawBar();
    }

    void Note(const TKelBatchFile& file, const std::string& message) {
        Say("verlome-cli: " + ShownName(file.Input) + ": " + message);
    }

    // unturned: --auto-level left the picture as it was.
    void Done(const TKelBatchFile& file, const std::string& output, bool unturned) {
        // Finished counts done and failed files alike. For --detect-level each non-blank line the
        // worker printed goes to out, prefixed with the input's name; without a bar a line such as
        // "3/10 a.jpg -> out/a.jpg" goes to err.
        ++Finished;
        Unturned += unturned ? 1 : 0;
        if (Line.DetectLevel) {
            for (const std::string& level : Lines(output))
                Out << ShownName(file.Input) << ": " << level << '\n';
            Out.flush();
        } else if (!Bar) {
            Say("verlome-cli: " + Count() + ShownName(file.Input) + " -> " +
                ShownName(file.Output));
        }
        DrawBar();
    }

    // Also used for files never started (an output already there, a failed spawn), so Finished can
    // reach Total without a worker for each file.
    void Failed(const TKelBatchFile& file, const std::string& reason) {
        ++Finished;
        Failures.emplace_back(file.Input, reason);
        Say("verlome-cli: " + (Line.DetectLevel ? std::string() : Count()) + ShownName(file.Input) +
            " failed: " + reason);
        DrawBar();
    }

    // The last word; the exit status.
    int Summary(bool interrupted) {
        if (Bar)
            Err << '\n';
        // For example, 10 finished with 2 failures gives "8 of" Total.
        const size_t written = Finished - Failures.size();
        const double seconds = std::chrono::duration<double>(TClock::now() - Start).count();
        Err << "verlome-cli: " << (interrupted ? "interrupted: " : "") << written << " of " << Total
            << (Line.DetectLevel ? " files measured" : " files written") << " in " << std::fixed
            << std::setprecision(1) << seconds << " s";
        if (Unturned != 0)
            Err << "; " << Unturned << " left unturned: no reliable level line";
        if (!Failures.empty())
            Err << "; " << Failures.size() << " failed";
        if (interrupted)
            Err << "; " << Total - Finished << " not done";
        Err << (Failures.empty() ? "\n" : ":\n");
        for (const auto& [input, reason] : Failures)
            Err << "verlome-cli:   " << ShownName(input) << ": " << reason << '\n';
        Err.flush();
        // An interruption wins over failures: 130, else 1 when anything failed, else 0.
        return interrupted ? 130 : Failures.empty() ? 0 : 1;
    }

private:
    std::string Count() const {
        return std::to_string(Finished) + "/" + std::to_string(Total) + " ";
    }

    // A line of its own, above the bar.
    void Say(const std::string& text) {
        // Carriage return and clear-to-end-of-line erase the bar so the message takes its line;
        // DrawBar then puts the bar back below it.
        if (Bar)
            Err << "\r\033[K";
        Err << text << '\n';
        Err.flush();
    }

    void DrawBar() {
        if (!Bar)
            return;
        Err << "\r\033[K"
            << ProgressBar(Finished, Total, Failures.size(),
                           std::chrono::duration<double>(TClock::now() - Start).count());
        Err.flush();
    }

    const TKelCommandLine& Line;
    size_t Total;
    std::ostream& Out;
    std::ostream& Err;
    bool Bar;
    TClock::time_point Start;
    size_t Finished = 0;
    size_t Unturned = 0;
    std::vector<std::pair<std::string, std::string>> Failures;
};

// Restores the previous Ctrl+C and termination handling when it goes.
class TInterruptWatch {
public:
    TInterruptWatch() {
        // Cleared so a flag left by an earlier batch in this process does not stop this one at
        // once.
        Interrupted = 0;
        // sa_flags stays 0, so without SA_RESTART a waitpid blocked in RunBatch returns with EINTR
        // when the signal comes and the loop can act on the flag.
        struct sigaction action {};
        action.sa_handler = NoteInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &OldInterrupt);
        sigaction(SIGTERM, &action, &OldTerminate);
    }
    // Puts back the handlers saved by the constructor.
    ~TInterruptWatch() {
        sigaction(SIGINT, &OldInterrupt, nullptr);
        sigaction(SIGTERM, &OldTerminate, nullptr);
    }
    TInterruptWatch(const TInterruptWatch&) = delete;
    TInterruptWatch& operator=(const TInterruptWatch&) = delete;

private:
    struct sigaction OldInterrupt {};
    struct sigaction OldTerminate {};
};

} // namespace

// files is cleared first and may hold a partial list after a false return. Inputs that stat fails
// for are left out of the set and simply are not guarded. Clashes are found by bare output name,
// so "a/x.jpg" and "b/x.jpg" both become x.jpg and are refused. An existing output that is an
// input by device and inode, even through another path or a link, is refused too.
bool PlanBatch(const TKelCommandLine& line, std::vector<TKelBatchFile>& files, std::string& error) {
    files.clear();
    // The inputs as files, to find an output that is one of them.
    std::set<std::pair<dev_t, ino_t>> inputFiles;
    for (const std::string& input : line.Inputs) {
        struct stat info;
        if (stat(input.c_str(), &info) == 0)
            inputFiles.emplace(info.st_dev, info.st_ino);
    }
    std::map<std::string, std::string> inputOf; // by output name
    for (const std::string& input : line.Inputs) {
        TKelBatchFile file{input, {}};
        if (!line.DetectLevel) {
            const fs::path path(input);
            // A name such as "dir/" has no filename to build an output from.
            if (!path.has_filename()) {
                error = QuotedName(input) + " names no file";
                return false;
            }
            const std::string name =
                path.stem().string() + line.Suffix + OutputExtension(line, path);
            file.Output = (fs::path(line.OutputDir) / name).string();
            const auto [known, added] = inputOf.emplace(name, input);
            if (!added) {
                error = QuotedName(known->second) + " and " + QuotedName(input) +
                        " would both be written as " + ShownName(file.Output) +
                        "; give them separate runs";
                return false;
            }
            struct stat info;
            if (stat(file.Output.c_str(), &info) == 0 &&
                inputFiles.count({info.st_dev, info.st_ino}) != 0) {
                error = ShownName(file.Output) +
                        " is one of the inputs and would be written over; give --suffix or "
                        "another --output-dir";
                return false;
            }
        }
        files.push_back(file);
    }
    return true;
}

// 30 cells filled in proportion, and a full bar for an empty total. For example, 12 of 40 fills
// 12*30/40 = 9 cells. Time left is the mean time per file times the files left: 14 s after 12
// gives 14/12*28 = 32.7, shown "0:33". It is omitted before the first file and at the end.
std::string ProgressBar(size_t done, size_t total, size_t failed, double elapsedSeconds) {
    constexpr size_t Width = 30;
    const size_t filled = total == 0 ? Width : done * Width / total;
    std::ostringstream text;
    text << '[' << std::string(filled, '#') << std::string(Width - filled, '-') << "] " << done
         << '/' << total << " files";
    if (failed != 0)
        text << ", " << failed << " failed";
    if (done != 0 && done < total)
        text << ", "
             << Duration(elapsedSeconds / static_cast<double>(done) *
                         static_cast<double>(total - done))
             << " left";
    return text.str();
}

// Planning or output folder errors return 2 before any worker starts or any file is written.
int RunBatch(const TKelCommandLine& line, const std::string& program, std::ostream& out,
             std::ostream& err, bool terminal) {
    std::vector<TKelBatchFile> files;
    std::string error;
    if (!PlanBatch(line, files, error)) {
        err << "verlome-cli: " << error << '\n';
        return 2;
    }
    if (!line.DetectLevel) {
        // A folder that is not there yet is made, as for any output.
        std::error_code made;
        // The error code from creating is looked at only if the folder is still not there
        // afterwards; no code but no folder means something else holds the name.
        fs::create_directories(line.OutputDir, made);
        if (!fs::is_directory(line.OutputDir)) {
            err << "verlome-cli: cannot make the output folder " << ShownName(line.OutputDir)
                << (made ? ": " + made.message()
                         : std::string(": a file of that name is in the way"))
                << '\n';
            return 2;
        }
    }
    // Never more workers than files; 0 Jobs means the core count. An empty batch gives 0 jobs,
    // skips the loop and sums up "0 of 0".
    const size_t jobs = std::min<size_t>(files.size(), line.Jobs > 0 ? line.Jobs : CoreCount());

    const TInterruptWatch watch;
    TReporter reporter(line, files.size(), out, err, terminal);
    std::vector<TWorker> running;
    size_t next = 0;
    bool stopping = false;
    // The loop goes on while workers run, even after an interruption, so every started child is
    // reaped.
    while (!running.empty() || (next < files.size() && !Interrupted)) {
        while (!Interrupted && running.size() < jobs && next < files.size()) {
            const TKelBatchFile& file = files[next];
            TWorker worker;
            worker.File = next++;
            // Anything there, a dangling link too, is kept; what cannot be
            // looked at is the worker's to report.
            std::error_code statusError;
            // On a status error the type is none, which lets the worker start and report it.
            const fs::file_type there = fs::symlink_status(file.Output, statusError).type();
            if (!line.DetectLevel && !line.Overwrite && there != fs::file_type::not_found &&
                there != fs::file_type::none) {
                reporter.Failed(file, ShownName(file.Output) +
                                          " is there already (--overwrite replaces it)");
                continue;
            }
            worker.OutputBefore = TFileIdentity::Of(file.Output);
            if (!Spawn(program, WorkerArgs(line, file), worker, error)) {
                reporter.Failed(file, error);
                continue;
            }
            running.push_back(worker);
        }
        // SIGTERM goes to each running worker once; no new worker starts once the flag is set.
        if (Interrupted && !stopping) {
            stopping = true;
            for (const TWorker& worker : running)
                kill(worker.Pid, SIGTERM);
        }
        // With nothing running, the loop condition is tested again; after an interruption that
        // ends the loop.
        if (running.empty())
            continue;
        int status = 0;
        // Waits for any child of this process; a pid that is not one of the running workers is
        // skipped below.
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            // EINTR comes from the handler, and the loop goes back up to act on the flag; any
            // other error leaves the loop and goes straight to the summary.
            if (errno != EINTR)
                break;
            continue;
        }
        const auto found = std::find_if(running.begin(), running.end(),
                                        [pid](const TWorker& w) { return w.Pid == pid; });
        if (found == running.end())
            continue;
        TWorker worker = *found;
        running.erase(found);
        const TKelBatchFile& file = files[worker.File];
        // Read only after the child has ended, so the in-memory files hold all it wrote.
        const std::string output = ReadAll(worker.Out);
        std::vector<std::string> messages = Lines(ReadAll(worker.Err));
        CloseOutputs(worker);
        // Stopped by the interruption, which may have reached the worker
        // (Ctrl+C goes to the whole process group) before this process saw
        // it; the handler has run by now. Such a worker is not done, not
        // failed, unless it had moved its complete output into place.
        const bool stoppedByUs = Interrupted && WIFSIGNALED(status) &&
                                 (WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT);
        if (stoppedByUs) {
            const TFileIdentity now = TFileIdentity::Of(file.Output);
            // Skipped workers are counted neither done nor failed and show in the summary as "not
            // done". Only a new or changed regular file at the output counts as done;
            // --detect-level writes nothing, so it is always skipped.
            if (line.DetectLevel || !now.Exists || now == worker.OutputBefore)
                continue;
        }
        const bool done = stoppedByUs || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::string reason;
        if (!done) {
            // The reason is the signal, else the last stderr line without the program name, else
            // the exit status; that last line is removed so it is not printed again as a note.
            if (WIFSIGNALED(status))
                reason = std::string("stopped by signal ") + std::to_string(WTERMSIG(status)) +
                         " (" + strsignal(WTERMSIG(status)) + ")";
            else if (!messages.empty())
                reason = Message(messages.back());
            else
                reason = "failed without a word (exit status " +
                         std::to_string(WEXITSTATUS(status)) + ")";
            if (!WIFSIGNALED(status) && !messages.empty())
                messages.pop_back();
        }
        bool unturned = false;
        // Every other stderr line becomes a note; the file counts as unturned if any starts with
        // UnturnedNote, as RunOperation writes it.
        for (const std::string& message : messages) {
            reporter.Note(file, Message(message));
            unturned = unturned || Message(message).starts_with(UnturnedNote);
        }
        if (done)
            reporter.Done(file, output, unturned);
        else
            reporter.Failed(file, reason);
    }
    return reporter.Summary(Interrupted != 0);
}
