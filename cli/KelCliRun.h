// What verlome-cli does once its arguments are understood.
#pragma once

#include "cli/KelCommandLine.h"

#include <ostream>
#include <string>
#include <string_view>

// The start of the note of an --auto-level that leaves the picture unturned,
// after "verlome-cli: ": a batch counts the files whose run said it.
constexpr std::string_view UnturnedNote = "--auto-level: no reliable level line";

// Prints the file's information text and one line per metadata item (id in
// hex, type, size in bytes). False with a one-line reason.
bool PrintFileInfo(const std::string& fileName, std::ostream& out, std::string& error);

// Prints the clockwise turn that levels the photo and the confidence
// ("angle=-1.35 confidence=0.82"), or "angle=none" and the confidence when
// that is below leastConfidence or nothing is found. False with a one-line
// reason when the file cannot be opened.
bool PrintLevel(const std::string& fileName, double leastConfidence, std::ostream& out,
                std::string& error);

// Opens the input as the editor does, runs the operations with the tools'
// logic, and writes the output. With timings, the milliseconds of each
// stage go there; notes (an --auto-level that leaves the picture unturned,
// UnturnedNote) go to notes.
// False with a one-line reason; the output is then as it was.
bool RunOperations(const TKelCommandLine& line, std::ostream* timings, std::ostream& notes,
                   std::string& error);
