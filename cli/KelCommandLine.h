// The arguments of verlome-cli: an input file, the operations in the order
// given, an output file and its options, or a request for information.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TKelCliOperationKind {
    Rotate,         // Degrees clockwise
    TurnClockwise,  // exact quarter and half turns
    TurnAnticlockwise,
    HalfTurn,
    AutoCrop,       // every any-angle rendering sets the crop
    AutoCropKeepAspect, // as AutoCrop, in the photo's proportions
    Resize,         // to Width x Height, or by Percent when that is set
    FlipHorizontal,
    FlipVertical,
    AutoLevel,      // turn by the detected level correction, if any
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
    std::string Input;
    std::string Output;
    // From --format; none: from the output's extension.
    std::optional<int32_t> FormatId;
    int Quality = 80;
    std::vector<TKelCliOperation> Operations;
};

// Parses the arguments after the program's name. False with a one-line
// reason when they make no valid command.
bool ParseCommandLine(const std::vector<std::string>& args, TKelCommandLine& line, std::string& error);

// The --help text.
std::string CommandLineUsage();
