// What verlome-cli does once its arguments are understood.
#pragma once

#include "cli/KelCommandLine.h"

#include <ostream>
#include <string>

// Prints the file's information text and one line per metadata item (id in
// hex, type, size in bytes). False with a one-line reason.
bool PrintFileInfo(const std::string& fileName, std::ostream& out, std::string& error);

// Prints the clockwise turn that levels the photo and the confidence
// ("angle=-1.35 confidence=0.82"), or "angle=none". False with a one-line
// reason when the file cannot be opened.
bool PrintLevel(const std::string& fileName, std::ostream& out, std::string& error);

// Opens the input as the editor does, runs the operations with the tools'
// logic, and writes the output. With timings, the milliseconds of each
// stage go there; notes (an --auto-level that finds nothing) go to notes.
// False with a one-line reason; the output is then as it was.
bool RunOperations(const TKelCommandLine& line, std::ostream* timings, std::ostream& notes,
                   std::string& error);
