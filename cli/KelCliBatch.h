// Batch mode of verlome-cli: many inputs, each written into one output
// folder by a worker process of its own.
#pragma once

#include "cli/KelCommandLine.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

struct TKelBatchFile {
    std::string Input;
    // Empty for --detect-level.
    std::string Output;
};

// Where each input goes: OutputDir, the input's name with Suffix before the
// extension (the extension of --format when the input's does not name that
// format). False with a reason, before anything is written, when two inputs
// would be written as the same file or an output is one of the inputs.
bool PlanBatch(const TKelCommandLine& line, std::vector<TKelBatchFile>& files, std::string& error);

// One line of the progress on a terminal: a bar, files done of total, the
// failures and the time left, e.g. "[######------] 12/40 files, 1 failed,
// 0:35 left".
std::string ProgressBar(size_t done, size_t total, size_t failed, double elapsedSeconds);

// Runs every file of the batch in its own run of program, at most line.Jobs
// at once (one per core when 0), and goes on past a file that fails.
// Progress and a summary naming each failed file go to err: a bar when err
// is a terminal, else one line per file; --detect-level's lines go to out.
// Ctrl+C stops the workers (the safe save leaves no half-written file)
// and starts no more; a worker it stops counts as not done, unless its
// complete output is in place. Names are shown as ShownName gives them. The exit status: 0 when
// every file was done, 1 when any failed, 2 when the batch cannot start, 130 when interrupted.
int RunBatch(const TKelCommandLine& line, const std::string& program, std::ostream& out,
             std::ostream& err, bool terminal);
