// The arguments of verlome-cli: an input file, the operations in the order
// given, an output file and its options, or a request for information; or
// several input files for one output folder (batch mode).
#pragma once

#include "tools/level/KelLevelDetector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TKelCliOperationKind {
    Rotate,        // Degrees clockwise
    TurnClockwise, // exact quarter and half turns
    TurnAnticlockwise,
    HalfTurn,
    AutoCrop, // every any-angle rendering sets the crop
    Resize,   // to Width x Height, or by Percent when that is set
    FlipHorizontal,
    FlipVertical,
    AutoLevel, // turn by the detected level correction, if sure enough
};

struct TKelCliOperation {
    TKelCliOperationKind Kind = TKelCliOperationKind::Rotate;
    // As typed, with its value: "--rotate 3".
    std::string Text;
    long double Degrees = 0;
    int Width = 0;
    int Height = 0;
    std::optional<long double> Percent;
};

struct TKelCommandLine {
    bool Help = false;
    bool Info = false;
    // --detect-level: print the suggested correction of Input.
    bool DetectLevel = false;
    bool Nearest = false;
    bool Timings = false;
    // --autocrop=keep-aspect: the crop keeps the photo's proportions.
    bool KeepAspect = false;
    // --recompress: a JPEG is encoded anew even when its data could be moved.
    bool Recompress = false;
    // --trim: the partial edge blocks that keep a JPEG's data from being
    // moved without a loss are cut off.
    bool Trim = false;
    // The input of a single run; the first of several.
    std::string Input;
    std::vector<std::string> Inputs;
    std::string Output;
    // From --format; none: from the output's extension.
    std::optional<int32_t> FormatId;
    // As typed after --format.
    std::string FormatName;
    int Quality = 80;
    std::vector<TKelCliOperation> Operations;
    // --min-confidence: --auto-level turns, and --detect-level names an
    // angle, only when the detector is at least this sure (0 to 1).
    double MinConfidence = LeastLevelConfidence;

    // Batch mode: each input written into OutputDir under its own name,
    // with Suffix before the extension, by Jobs workers (0: one per core).
    std::string OutputDir;
    std::string Suffix;
    int Jobs = 0;
    bool Overwrite = false;
    // The arguments every file's run gets: the operations and the output's
    // options, as typed.
    std::vector<std::string> FileArgs;

    // Several inputs, or an output folder: each file runs on its own.
    bool Batch() const { return !OutputDir.empty() || Inputs.size() > 1; }
};

// Parses the arguments after the program's name. False with a one-line
// reason when they make no valid command.
bool ParseCommandLine(const std::vector<std::string>& args, TKelCommandLine& line,
                      std::string& error);

// The format --format names (jpeg, jpg, tiff, tif, png, bmp, pspf).
std::optional<int32_t> FormatOfName(std::string_view name);

// A file name as messages show it: as it is, unless it holds a control
// character (a newline would break a line of progress); then quoted for the
// shell as ls does, 'a'$'\n''b.jpg'.
std::string ShownName(const std::string& name);

// ShownName, in single quotes when it needed none of its own: 'a.jpg'.
std::string QuotedName(const std::string& name);

// The --help text.
std::string CommandLineUsage();
