#include "cli/KelCommandLine.h"

#include "editor/document/KelGraphicsFormats.h"
#include "imaging/codec/KelImageFormats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cctype>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct TFormatName {
    std::string_view Name;
    int32_t Id;
};

constexpr std::array<TFormatName, 7> FormatNames{{
    {"jpeg", IF_JPEG},
    {"jpg", IF_JPEG},
    {"tiff", IF_TIFF},
    {"tif", IF_TIFF},
    {"png", IF_PNG},
    {"bmp", IF_BMP},
    {"pspf", ExchangeFormatId},
}};

struct TFlagOperation {
    std::string_view Flag;
    TKelCliOperationKind Kind;
};

constexpr std::array<TFlagOperation, 8> FlagOperations{{
    {"--cw", TKelCliOperationKind::TurnClockwise},
    {"--ccw", TKelCliOperationKind::TurnAnticlockwise},
    {"--half", TKelCliOperationKind::HalfTurn},
    {"--autocrop", TKelCliOperationKind::AutoCrop},
    {"--autocrop=keep-aspect", TKelCliOperationKind::AutoCropKeepAspect},
    {"--flip-h", TKelCliOperationKind::FlipHorizontal},
    {"--flip-v", TKelCliOperationKind::FlipVertical},
    {"--auto-level", TKelCliOperationKind::AutoLevel},
}};

// A finite number that is the whole of text (C locale: a decimal point).
bool ParseReal(const std::string& text, long double& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtold(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// A decimal number's remainder of a division by 360 (the sign of the
// number, as fmod gives it), worked out exactly on the digits as typed and
// only then rounded: a typed 360000000000000000001 is 1 although the number
// itself has no exact binary form. Nothing when text is no plain decimal
// number (a hexadecimal one is exact in binary already).
std::optional<long double> DecimalRemainder(std::string_view text) {
    std::string_view sign;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.substr(0, 1);
        text.remove_prefix(1);
    }
    std::string digits;
    long point = -1;
    size_t i = 0;
    for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'); ++i) {
        if (text[i] == '.') {
            if (point >= 0)
                return std::nullopt;
            point = static_cast<long>(digits.size());
        } else {
            digits += text[i];
        }
    }
    if (digits.empty())
        return std::nullopt;
    if (point < 0)
        point = static_cast<long>(digits.size());
    long exponent = 0;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E')
            return std::nullopt;
        std::string_view rest = text.substr(i + 1);
        if (!rest.empty() && rest.front() == '+')
            rest.remove_prefix(1);
        const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), exponent);
        if (rest.empty() || result.ec != std::errc() || result.ptr != rest.data() + rest.size())
            return std::nullopt;
    }
    // A finite long double has at most 4933 digits before the point.
    const long wholeDigits = point + exponent;
    if (wholeDigits > 5000 || wholeDigits < 0)
        return std::nullopt;
    int remainder = 0;
    for (long k = 0; k < wholeDigits; ++k) {
        const int digit = k < static_cast<long>(digits.size()) ? digits[static_cast<size_t>(k)] - '0' : 0;
        remainder = (remainder * 10 + digit) % 360;
    }
    std::string reduced(sign);
    reduced += std::to_string(remainder);
    if (wholeDigits < static_cast<long>(digits.size())) {
        reduced += '.';
        reduced.append(digits, static_cast<size_t>(wholeDigits));
    }
    return std::strtold(reduced.c_str(), nullptr);
}

// Degrees as typed, less whole turns when there is more than one turn either
// way: the conversion to radians would lose the small remainder of a huge
// angle. Angles within one turn stay exactly as typed.
bool ParseDegrees(const std::string& text, long double& degrees) {
    if (!ParseReal(text, degrees))
        return false;
    if (std::fabs(degrees) > 360)
        degrees = DecimalRemainder(text).value_or(std::fmod(degrees, 360.0L));
    return true;
}

bool ParseInteger(std::string_view text, int& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// "WxH" with positive whole numbers, or "P%" with a positive number.
bool ParseSize(const std::string& text, TKelCliOperation& operation) {
    if (!text.empty() && text.back() == '%') {
        long double percent = 0;
        if (!ParseReal(text.substr(0, text.size() - 1), percent) || percent <= 0)
            return false;
        operation.Percent = percent;
        return true;
    }
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    const std::string_view all(text);
    return ParseInteger(all.substr(0, x), operation.Width) &&
           ParseInteger(all.substr(x + 1), operation.Height) && operation.Width > 0 &&
           operation.Height > 0;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& args, TKelCommandLine& line, std::string& error) {
    line = TKelCommandLine{};
    bool outputGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The value of an option that takes one.
        const auto value = [&](std::string& text) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            text = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            line.Help = true;
        } else if (arg == "--info") {
            line.Info = true;
        } else if (arg == "--detect-level") {
            line.DetectLevel = true;
        } else if (arg == "--nearest") {
            line.Nearest = true;
        } else if (arg == "--timings") {
            line.Timings = true;
        } else if (arg == "-o") {
            if (!value(text))
                return false;
            if (outputGiven) {
                error = "only one output file, please";
                return false;
            }
            line.Output = text;
            outputGiven = true;
        } else if (arg == "--format") {
            if (!value(text))
                return false;
            const auto* found = std::find_if(FormatNames.begin(), FormatNames.end(),
                                             [&](const TFormatName& f) { return f.Name == text; });
            if (found == FormatNames.end()) {
                error = "unknown format '" + text + "' (jpeg, tiff, png, bmp or pspf)";
                return false;
            }
            line.FormatId = found->Id;
        } else if (arg == "--quality") {
            if (!value(text))
                return false;
            if (!ParseInteger(text, line.Quality) || line.Quality < 0 || line.Quality > 100) {
                error = "--quality takes a whole number from 0 to 100, not '" + text + "'";
                return false;
            }
        } else if (arg == "--rotate") {
            TKelCliOperation operation;
            operation.Kind = TKelCliOperationKind::Rotate;
            if (!value(text))
                return false;
            if (!ParseDegrees(text, operation.Degrees)) {
                error = "--rotate takes a number of degrees, not '" + text + "'";
                return false;
            }
            operation.Text = arg + " " + text;
            line.Operations.push_back(operation);
        } else if (arg == "--resize") {
            TKelCliOperation operation;
            operation.Kind = TKelCliOperationKind::Resize;
            if (!value(text))
                return false;
            if (!ParseSize(text, operation)) {
                error = "--resize takes WIDTHxHEIGHT or PERCENT%, not '" + text + "'";
                return false;
            }
            operation.Text = arg + " " + text;
            line.Operations.push_back(operation);
        } else if (const auto* flag = std::find_if(FlagOperations.begin(), FlagOperations.end(),
                                                   [&](const TFlagOperation& f) { return f.Flag == arg; });
                   flag != FlagOperations.end()) {
            TKelCliOperation operation;
            operation.Kind = flag->Kind;
            operation.Text = arg;
            line.Operations.push_back(operation);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (!line.Input.empty()) {
            error = "only one input file, please ('" + arg + "' is a second)";
            return false;
        } else {
            line.Input = arg;
        }
    }
    if (line.Help)
        return true;
    if (line.Input.empty()) {
        error = "no input file";
        return false;
    }
    if (line.Info || line.DetectLevel) {
        if (outputGiven || !line.Operations.empty() || (line.Info && line.DetectLevel)) {
            error = std::string(line.Info ? "--info" : "--detect-level") + " takes an input file and nothing else";
            return false;
        }
        return true;
    }
    if (!outputGiven) {
        error = "no output file (-o OUTPUT)";
        return false;
    }
    return true;
}

std::string CommandLineUsage() {
    return "Usage: verlome-cli INPUT [OPERATION ...] -o OUTPUT [--format jpeg|tiff|png|bmp|pspf]\n"
           "                  [--quality N] [--nearest] [--timings]\n"
           "       verlome-cli --info INPUT\n"
           "       verlome-cli --detect-level INPUT\n"
           "\n"
           "Straightens, turns, resizes and flips a photo as the Verlome window does,\n"
           "keeping its metadata. Operations run in the order given:\n"
           "  --rotate DEG     turn by DEG degrees clockwise; every such turn is rendered\n"
           "                   again from the original at the angle turned so far\n"
           "  --cw, --ccw      exact quarter turn clockwise, anticlockwise\n"
           "  --half           exact half turn\n"
           "  --autocrop       crop the grey corners away from every rotation, wherever\n"
           "                   it stands on the command line\n"
           "  --autocrop=keep-aspect  the same, to the largest centred rectangle with\n"
           "                   the photo's width:height (upright after a quarter turn)\n"
           "  --resize WxH     resize (Lanczos) to W x H pixels; or P% of the size\n"
           "  --flip-h, --flip-v  mirror left-right, top-bottom\n"
           "  --auto-level     turn the photo level by its horizon or plumb by its walls,\n"
           "                   as found in the original (nothing, with a note, when the\n"
           "                   photo has no clear lines)\n"
           "\n"
           "  -o OUTPUT        the file to write; it is replaced only by a complete file\n"
           "  --format F       its format; by default from its extension\n"
           "  --quality N      JPEG quality 0-100 (default 80)\n"
           "  --nearest        render each turn at once (nearest neighbour) and write it so;\n"
           "                   by default turns are rendered once, with a filter, before\n"
           "                   writing (and before a --resize, which needs them)\n"
           "  --timings        milliseconds of decoding, each operation and encoding,\n"
           "                   on standard error\n"
           "  --info INPUT     the file's format, size, date and camera, and its\n"
           "                   metadata items (id, type, size in bytes)\n"
           "  --detect-level INPUT  the clockwise turn in degrees that levels the photo\n"
           "                   and how sure it is (angle=-1.35 confidence=0.82), or\n"
           "                   angle=none when it has no clear lines\n"
           "  --help           this text\n";
}
