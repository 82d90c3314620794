// verlome-cli: the image tools of Verlome without a window.
#include "cli/KelCliBatch.h"
#include "cli/KelCliRun.h"
#include "cli/KelCommandLine.h"
#include "core/KelLocalizer.h"

#include <iostream>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

// Exit status 2 for arguments that make no command, 1 for a failed run, 0 otherwise; a batch exits
// with what RunBatch returns.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    TKelCommandLine line;
    std::string error;
    if (!ParseCommandLine(args, line, error)) {
        std::cerr << "verlome-cli: " << error << " (verlome-cli --help tells more)\n";
        return 2;
    }
    if (line.Help) {
        std::cout << CommandLineUsage();
        return 0;
    }
    if (line.Batch())
        return RunBatch(line, "/proc/self/exe", std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    bool done = false;
    try {
        if (line.Info) {
            // The information text's labels come from the language files.
            CreateProgramLocalizer();
            done = PrintFileInfo(line.Input, std::cout, error);
        } else if (line.DetectLevel) {
            done = PrintLevel(line.Input, line.MinConfidence, std::cout, error);
        } else {
            // Without --timings no stream is given for them; notes go to standard error either
            // way.
            done = RunOperations(line, line.Timings ? &std::cerr : nullptr, std::cerr, error);
        }
    } catch (const std::bad_alloc&) {
        error = "there is not enough memory";
    }
    if (!done) {
        std::cerr << "verlome-cli: " << error << '\n';
        return 1;
    }
    return 0;
}
