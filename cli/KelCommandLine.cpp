/*
 * Turns verlome-cli's arguments into a TKelCommandLine. ParseCommandLine resets the line and walks
 * the arguments once, looking each up in the Options table; the option's Apply function writes
 * into the line through a TParse, which also carries the error text and whether -o has been seen.
 * Options marked EachFile are copied, with their values, into FileArgs so that a batch can hand
 * them to each file's run. After the walk, checks across options decide whether the command is
 * help, information, level detection, one output file or a batch. Angles above one turn are
 * reduced on their typed decimal digits.
 */
#include "cli/KelCommandLine.h"

#include "editor/document/KelGraphicsFormats.h"
#include "imaging/codec/KelImageFormats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// One name --format accepts and the format id it stands for; several names may share one id.
struct TFormatName {
    std::string_view Name;
    int32_t Id;
};

// FormatOfName compares against these exactly, case included, so "JPG" matches none of them.
constexpr std::array<TFormatName, 7> FormatNames{{
    {"jpeg", IF_JPEG},
    {"jpg", IF_JPEG},
    {"tiff", IF_TIFF},
    {"tif", IF_TIFF},
    {"png", IF_PNG},
    {"bmp", IF_BMP},
    {"pspf", ExchangeFormatId},
}};

// A finite number that is the whole of text (C locale: a decimal point).
bool ParseReal(const std::string& text, long double& value) {
    // An empty text would leave end at its start, which is also its end, and so pass the check
    // below; it is refused here.
    if (text.empty())
        return false;
    char* end = nullptr;
    // The end check refuses any trailing character ("3deg"), and isfinite refuses "inf", "nan" and
    // an overflow to infinity.
    value = std::strtold(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// A decimal number's remainder of a division by 360 (the sign of the
// number, as fmod gives it), worked out exactly on the digits as typed and
// only then rounded: a typed 360000000000000000001 is 1 although the number
// itself has no exact binary form. Nothing when text is no plain decimal
// number (a hexadecimal one is exact in binary already).
std::optional<long double> DecimalRemainder(std::string_view text) {
    // The sign is set aside and put back on the reduced result, so -370 gives -10, as fmod would.
    std::string_view sign;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.substr(0, 1);
        text.remove_prefix(1);
    }
    std::string digits;
    long point = -1;
    size_t i = 0;
    // Digits are gathered without the point, and point counts the digits before it: "12.5" gives
    // digits "125" and point 2.
    for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.');
         ++i) {
        if (text[i] == '.') {
            // A second point makes the text no decimal number.
            if (point >= 0)
                return std::nullopt;
            point = static_cast<long>(digits.size());
        } else {
            digits += text[i];
        }
    }
    if (digits.empty())
        return std::nullopt;
    // Without a point every digit stands before it.
    if (point < 0)
        point = static_cast<long>(digits.size());
    long exponent = 0;
    if (i < text.size()) {
        // After the digits only an exponent may follow: 'e' or 'E', an optional sign, then digits
        // alone. from_chars takes '-' but not '+', so a '+' is stripped first.
        if (text[i] != 'e' && text[i] != 'E')
            return std::nullopt;
        std::string_view rest = text.substr(i + 1);
        if (!rest.empty() && rest.front() == '+')
            rest.remove_prefix(1);
        const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), exponent);
        // An exponent that is empty, has other characters or does not fit a long gives nothing,
        // and the caller falls back to fmod.
        if (rest.empty() || result.ec != std::errc() || result.ptr != rest.data() + rest.size())
            return std::nullopt;
    }
    // A finite long double has at most 4933 digits before the point.
    const long wholeDigits = point + exponent;
    // wholeDigits counts the digits before the point once the exponent has moved it: "1.5e3" has
    // digits "15", point 1 and exponent 3, so 4. Outside 0 to 5000 the result is nothing.
    if (wholeDigits > 5000 || wholeDigits < 0)
        return std::nullopt;
    int remainder = 0;
    // Digit by digit modulo 360, so remainder stays below 360 and remainder * 10 + 9 never
    // overflows an int; positions beyond the typed digits are the exponent's zeros. "1.5e3" takes
    // 1, 15, 150, then 1500 % 360 = 60.
    for (long k = 0; k < wholeDigits; ++k) {
        const int digit =
            k < static_cast<long>(digits.size()) ? digits[static_cast<size_t>(k)] - '0' : 0;
        remainder = (remainder * 10 + digit) % 360;
    }
    // The digits after the whole ones are appended unchanged as the fraction: "725.25" has digits
    // "72525" and wholeDigits 3, so remainder 5 and reduced "5.25".
    std::string reduced(sign);
    reduced += std::to_string(remainder);
    if (wholeDigits < static_cast<long>(digits.size())) {
        reduced += '.';
        reduced.append(digits, static_cast<size_t>(wholeDigits));
    }
    // The one rounding happens here, on a number below 360 in magnitude.
    return std::strtold(reduced.c_str(), nullptr);
}

// Degrees as typed, less whole turns when there is more than one turn either
// way: the conversion to radians would lose the small remainder of a huge
// angle. Angles within one turn stay exactly as typed.
bool ParseDegrees(const std::string& text, long double& degrees) {
    // Angles of exactly 360 or less keep their parsed value; only above that is a turn taken off.
    if (!ParseReal(text, degrees))
        return false;
    if (std::fabs(degrees) > 360)
        degrees = DecimalRemainder(text).value_or(std::fmod(degrees, 360.0L));
    return true;
}

// The whole text must be the number: from_chars refuses a leading '+' or blank, and a value too
// large for an int is an error, so "99999999999" fails.
bool ParseInteger(std::string_view text, int& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// "WxH" with positive whole numbers, or "P%" with a positive number.
bool ParseSize(const std::string& text, TKelCliOperation& operation) {
    // A trailing '%' makes it a percentage: "50%" sets Percent to 50 and leaves Width and Height
    // at 0. "0%" and "-5%" are refused; there is no upper bound.
    if (!text.empty() && text.back() == '%') {
        long double percent = 0;
        if (!ParseReal(text.substr(0, text.size() - 1), percent) || percent <= 0)
            return false;
        operation.Percent = percent;
        return true;
    }
    // The first 'x' or 'X' splits the text: "100x200" gives 100 and 200, while "100x200x3" fails
    // because "200x3" is no whole number.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    const std::string_view all(text);
    return ParseInteger(all.substr(0, x), operation.Width) &&
           ParseInteger(all.substr(x + 1), operation.Height) && operation.Width > 0 &&
           operation.Height > 0;
}

// The state of one parse: what the options have said so far.
struct TParse {
    // The line being filled in, which ParseCommandLine has reset before the first option.
    TKelCommandLine& Line;
    // The caller's error text; an Apply function sets it when it returns false.
    std::string& Error;
    // Set by the first -o, so that a second one is refused.
    bool OutputGiven = false;
};

// One option: its name, whether the next argument is its value, whether a
// batch hands it on to every file's run, and what it does with the value;
// false with Error set when the value will not do.
struct TOption {
    std::string_view Name;
    bool TakesValue;
    bool EachFile;
    // Gets the option's name as typed and its value, which is empty when TakesValue is false.
    bool (*Apply)(TParse& parse, std::string_view name, const std::string& value);
};

// One instantiation per bool member of the line; giving a flag twice changes nothing.
template <bool TKelCommandLine::*Flag>
bool SetFlag(TParse& parse, std::string_view, const std::string&) {
    parse.Line.*Flag = true;
    return true;
}

// For operations without a value: Text is the option's name alone, such as "--cw".
template <TKelCliOperationKind Kind>
bool AddOperation(TParse& parse, std::string_view name, const std::string&) {
    TKelCliOperation operation;
    operation.Kind = Kind;
    operation.Text = name;
    parse.Line.Operations.push_back(operation);
    return true;
}

bool SetOutput(TParse& parse, std::string_view, const std::string& value) {
    if (parse.OutputGiven) {
        parse.Error = "only one output file, please";
        return false;
    }
    if (value.empty()) {
        parse.Error = "the output name is empty";
        return false;
    }
    parse.Line.Output = value;
    parse.OutputGiven = true;
    return true;
}

bool SetFormat(TParse& parse, std::string_view, const std::string& value) {
    // FormatOfName matches exactly, so the value must be one of the lowercase names in
    // FormatNames.
    parse.Line.FormatId = FormatOfName(value);
    if (!parse.Line.FormatId) {
        parse.Error = "unknown format '" + value + "' (jpeg, tiff, png, bmp or pspf)";
        return false;
    }
    // Kept as typed ("jpg" rather than "jpeg").
    parse.Line.FormatName = value;
    return true;
}

bool SetQuality(TParse& parse, std::string_view, const std::string& value) {
    // Both bounds are inclusive: 0 and 100 are accepted.
    if (!ParseInteger(value, parse.Line.Quality) || parse.Line.Quality < 0 ||
        parse.Line.Quality > 100) {
        parse.Error = "--quality takes a whole number from 0 to 100, not '" + value + "'";
        return false;
    }
    return true;
}

bool AddRotation(TParse& parse, std::string_view name, const std::string& value) {
    TKelCliOperation operation;
    operation.Kind = TKelCliOperationKind::Rotate;
    if (!ParseDegrees(value, operation.Degrees)) {
        parse.Error = "--rotate takes a number of degrees, not '" + value + "'";
        return false;
    }
    // Text keeps the value as typed, not reduced: "--rotate 370" gets Degrees 10 but Text
    // "--rotate 370".
    operation.Text = std::string(name) + " " + value;
    parse.Line.Operations.push_back(operation);
    return true;
}

bool AddResize(TParse& parse, std::string_view name, const std::string& value) {
    TKelCliOperation operation;
    operation.Kind = TKelCliOperationKind::Resize;
    if (!ParseSize(value, operation)) {
        parse.Error = "--resize takes WIDTHxHEIGHT or PERCENT%, not '" + value + "'";
        return false;
    }
    operation.Text = std::string(name) + " " + value;
    parse.Line.Operations.push_back(operation);
    return true;
}

bool AddKeepAspectCrop(TParse& parse, std::string_view name, const std::string& value) {
    // Keeping the proportions is a flag on the whole line; the operation itself is a plain
    // AutoCrop. "--autocrop --autocrop=keep-aspect" therefore adds two AutoCrops and sets the
    // flag.
    parse.Line.KeepAspect = true;
    return AddOperation<TKelCliOperationKind::AutoCrop>(parse, name, value);
}

bool SetOutputDir(TParse& parse, std::string_view, const std::string& value) {
    // Because an empty value is refused, a non-empty OutputDir means a folder was given already.
    if (!parse.Line.OutputDir.empty() || value.empty()) {
        parse.Error =
            value.empty() ? "--output-dir needs a folder" : "only one output folder, please";
        return false;
    }
    parse.Line.OutputDir = value;
    return true;
}

bool SetSuffix(TParse& parse, std::string_view, const std::string& value) {
    // Only '/' is checked; an empty suffix is accepted.
    if (value.find('/') != std::string::npos) {
        parse.Error = "--suffix goes into a file name and cannot hold a '/'";
        return false;
    }
    parse.Line.Suffix = value;
    return true;
}

bool SetJobs(TParse& parse, std::string_view, const std::string& value) {
    // Jobs stays 0, meaning one worker per core, unless -j is given; a given value must be 1 or
    // more.
    if (!ParseInteger(value, parse.Line.Jobs) || parse.Line.Jobs < 1) {
        parse.Error = "-j takes a whole number of workers from 1 up, not '" + value + "'";
        return false;
    }
    return true;
}

bool SetMinConfidence(TParse& parse, std::string_view, const std::string& value) {
    long double least = 0;
    // Both bounds are inclusive; the value is read as long double and then narrowed to double.
    if (!ParseReal(value, least) || least < 0 || least > 1) {
        parse.Error = "--min-confidence takes a number from 0 to 1, not '" + value + "'";
        return false;
    }
    parse.Line.MinConfidence = static_cast<double>(least);
    return true;
}

using K = TKelCliOperationKind;

// Names must match an argument exactly, so "--rotate=5" is unknown while "--autocrop=keep-aspect"
// is its own entry. EachFile is set for operations and output options, which go into FileArgs; -o,
// the batch options, --help, --info and --detect-level are not.
constexpr TOption Options[] = {
    {"--help", false, false, SetFlag<&TKelCommandLine::Help>},
    {"-h", false, false, SetFlag<&TKelCommandLine::Help>},
    {"--info", false, false, SetFlag<&TKelCommandLine::Info>},
    {"--detect-level", false, false, SetFlag<&TKelCommandLine::DetectLevel>},
    {"--nearest", false, true, SetFlag<&TKelCommandLine::Nearest>},
    {"--timings", false, true, SetFlag<&TKelCommandLine::Timings>},
    {"-o", true, false, SetOutput},
    {"--format", true, true, SetFormat},
    {"--quality", true, true, SetQuality},
    {"--rotate", true, true, AddRotation},
    {"--resize", true, true, AddResize},
    {"--cw", false, true, AddOperation<K::TurnClockwise>},
    {"--ccw", false, true, AddOperation<K::TurnAnticlockwise>},
    {"--half", false, true, AddOperation<K::HalfTurn>},
    {"--autocrop", false, true, AddOperation<K::AutoCrop>},
    {"--autocrop=keep-aspect", false, true, AddKeepAspectCrop},
    {"--recompress", false, true, SetFlag<&TKelCommandLine::Recompress>},
    {"--trim", false, true, SetFlag<&TKelCommandLine::Trim>},
    {"--flip-h", false, true, AddOperation<K::FlipHorizontal>},
    {"--flip-v", false, true, AddOperation<K::FlipVertical>},
    {"--auto-level", false, true, AddOperation<K::AutoLevel>},
    {"--min-confidence", true, true, SetMinConfidence},
    {"--output-dir", true, false, SetOutputDir},
    {"--suffix", true, false, SetSuffix},
    {"-j", true, false, SetJobs},
    {"--overwrite", false, false, SetFlag<&TKelCommandLine::Overwrite>},
};

} // namespace

bool ParseCommandLine(const std::vector<std::string>& args, TKelCommandLine& line,
                      std::string& error) {
    // The line is reset first so that nothing from an earlier call remains; error is written only
    // on failure.
    line = TKelCommandLine{};
    TParse parse{line, error};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Everything after "--" is a file name, "-x.jpg" too.
        if (arg == "--") {
            // "--" itself is not kept.
            line.Inputs.insert(line.Inputs.end(), args.begin() + static_cast<ptrdiff_t>(i) + 1,
                               args.end());
            break;
        }
        const auto* option = std::find_if(std::begin(Options), std::end(Options),
                                          [&](const TOption& o) { return o.Name == arg; });
        if (option != std::end(Options)) {
            std::string value;
            if (option->TakesValue) {
                // A value-taking option as the last argument fails: "-o needs a value".
                if (i + 1 >= args.size()) {
                    error = arg + " needs a value";
                    return false;
                }
                // The next argument is taken whatever it is, so "-o --cw" names an output file
                // "--cw".
                value = args[++i];
            }
            if (!option->Apply(parse, arg, value))
                return false;
            // Each option goes in as typed, then its value, in command-line order, so every file's
            // run sees the operations in the same order.
            if (option->EachFile) {
                line.FileArgs.push_back(arg);
                if (option->TakesValue)
                    line.FileArgs.push_back(value);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else {
            line.Inputs.push_back(arg);
        }
    }
    // Help wins over every later check, even a missing input.
    if (line.Help)
        return true;
    if (line.Inputs.empty()) {
        error = "no input file";
        return false;
    }
    // The single-file paths read Input; in a batch it is just the first of Inputs.
    line.Input = line.Inputs.front();
    if (line.Trim && line.Recompress) {
        error = "--trim keeps a JPEG's data by cutting its edge blocks, --recompress encodes it "
                "anew: give one of them";
        return false;
    }
    const bool batchOptions = !line.Suffix.empty() || line.Overwrite || !line.OutputDir.empty();
    if (line.Info || line.DetectLevel) {
        // Several files' levels are one line each; information is for one file.
        if (parse.OutputGiven || !line.Operations.empty() || (line.Info && line.DetectLevel) ||
            batchOptions || (line.Info && (line.Inputs.size() > 1 || line.Jobs != 0))) {
            error = std::string(line.Info ? "--info" : "--detect-level") +
                    " takes an input file and nothing else";
            return false;
        }
        return true;
    }
    if (parse.OutputGiven) {
        // With -o there must be exactly one input and no batch option, -j included.
        if (line.Inputs.size() > 1) {
            error = "only one input file, please (" + QuotedName(line.Inputs[1]) + " is a second)";
            return false;
        }
        if (batchOptions || line.Jobs != 0) {
            error =
                "-o writes one file; --output-dir, --suffix, --overwrite and -j are for several";
            return false;
        }
        return true;
    }
    // Without -o an output folder is required; one input with --output-dir makes a batch of one,
    // since Batch() is true whenever OutputDir is set.
    if (line.OutputDir.empty()) {
        error = line.Inputs.size() > 1 ? "several input files need --output-dir DIR"
                                       : "no output file (-o OUTPUT)";
        return false;
    }
    return true;
}

std::optional<int32_t> FormatOfName(std::string_view name) {
    const auto* found = std::find_if(FormatNames.begin(), FormatNames.end(),
                                     [&](const TFormatName& f) { return f.Name == name; });
    if (found == FormatNames.end())
        return std::nullopt;
    return found->Id;
}

std::string ShownName(const std::string& name) {
    // Bytes below 0x20 and DEL count as control characters; bytes from 0x80 up, as in UTF-8, are
    // left as they are.
    const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
    // A name without control characters is returned unchanged, even with blanks or quotes in it.
    if (std::none_of(name.begin(), name.end(), control))
        return name;
    // As ls --quoting-style=shell-escape: plain runs in single quotes, control
    // characters in $'...'.
    std::string shown;
    // Which quoted run is open: a $'...' one or a plain '...' one, never both at once.
    bool inDollar = false;
    bool inPlain = false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (control(byte)) {
            if (inPlain)
                shown += '\'';
            inPlain = false;
            if (!inDollar)
                shown += "$'";
            inDollar = true;
            constexpr std::string_view Letters = "abtnvfr";
            // Bytes 7 to 13 have letter escapes: 7 is \a, 9 is \t, 10 is \n, 13 is \r; any other
            // control byte is written in octal, as 0x1b is \033.
            if (byte >= 7 && byte <= 13) {
                shown += '\\';
                shown += Letters[byte - 7];
            } else {
                char octal[8];
                std::snprintf(octal, sizeof octal, "\\%03o", byte);
                shown += octal;
            }
            continue;
        }
        if (inDollar)
            shown += '\'';
        inDollar = false;
        // A quote cannot stand inside a single-quoted run, so the run is closed and the quote
        // written as \' between runs.
        if (c == '\'') {
            if (inPlain)
                shown += '\'';
            inPlain = false;
            shown += "\\'";
            continue;
        }
        if (!inPlain)
            shown += '\'';
        inPlain = true;
        shown += c;
    }
    // Whatever run is still open is closed. "a\nb.jpg" thus becomes 'a'$'\n''b.jpg'.
    if (inPlain || inDollar)
        shown += '\'';
    return shown;
}

std::string QuotedName(const std::string& name) {
    const std::string shown = ShownName(name);
    // An unchanged name got no quotes from ShownName, so it is wrapped here; a changed one is
    // already quoted.
    return shown == name ? "'" + name + "'" : shown;
}

std::string CommandLineUsage() {
    char least[16];
    // The default of --min-confidence is printed from LeastLevelConfidence with two decimals, so
    // the text follows the constant.
    std::snprintf(least, sizeof least, "%.2f", LeastLevelConfidence);
    return "Usage: verlome-cli INPUT [OPERATION ...] -o OUTPUT [--format jpeg|tiff|png|bmp|pspf]\n"
           "                  [--quality N] [--recompress | --trim] [--nearest] [--timings]\n"
           "       verlome-cli INPUT... [OPERATION ...] --output-dir DIR [--suffix TEXT]\n"
           "                  [--overwrite] [-j N] [output options as above]\n"
           "       verlome-cli --info INPUT\n"
           "       verlome-cli --detect-level INPUT... [--min-confidence X] [-j N]\n"
           "\n"
           "Straightens, turns, resizes and flips a photo as the Verlome window does,\n"
           "keeping its metadata. Operations run in the order given:\n"
           "  --rotate DEG     turn by DEG degrees clockwise; every such turn is rendered\n"
           "                   again from the original at the angle turned so far\n"
           "  --cw, --ccw      exact quarter turn clockwise, anticlockwise\n"
           "  --half           exact half turn\n"
           "  --autocrop       crop the grey corners away from every rotation, wherever\n"
           "                   it stands on the command line\n"
           "  --autocrop=keep-aspect  the same, with the largest crop that keeps the\n"
           "                   photo's proportions\n"
           "  --resize WxH     resize (Lanczos) to W x H pixels; or P% of the size\n"
           "  --flip-h, --flip-v  mirror left-right, top-bottom\n"
           "  --auto-level     turn the photo level by its horizon or plumb by its walls,\n"
           "                   as found in the original (nothing, with a note, when the\n"
           "                   photo has no line the detector is sure enough of)\n"
           "  --min-confidence X  how sure (0 to 1) the detector must be for --auto-level\n"
           "                   to turn and --detect-level to name an angle (default " +
           std::string(least) +
           ")\n"
           "\n"
           "  -o OUTPUT        the file to write; it is replaced only by a complete file\n"
           "  --format F       its format; by default from its extension\n"
           "  --quality N      JPEG quality 0-100 (default 80)\n"
           "  --recompress     encode a JPEG anew; by default a JPEG written as JPEG after\n"
           "                   only quarter turns and flips moves its compressed data\n"
           "                   without a loss, when its size allows\n"
           "  --trim           when the size does not allow it (a width or height that is\n"
           "                   not whole blocks of 8 or 16 pixels), cut the partial blocks\n"
           "                   off the edges the move needs whole, so that it stays\n"
           "                   lossless: the output is then that much narrower or lower\n"
           "  --nearest        render each turn at once (nearest neighbour) and write it so;\n"
           "                   by default turns are rendered once, with a filter, before\n"
           "                   writing (and before a --resize, which needs them)\n"
           "  --timings        milliseconds of decoding, each operation and encoding,\n"
           "                   on standard error\n"
           "\n"
           "Batch mode, for several inputs:\n"
           "  --output-dir DIR write each input into DIR (made when missing) under its\n"
           "                   own name; the extension of --format when it names another\n"
           "  --suffix TEXT    put TEXT before each output's extension\n"
           "  --overwrite      replace outputs that exist; by default they are kept and\n"
           "                   their inputs count as failed\n"
           "  -j N             N files at once, each in a process of its own (default:\n"
           "                   one per core); at most N photos are in memory\n"
           "A file that fails does not stop the others. Progress goes to standard error\n"
           "(a bar on a terminal, else a line per file), then a summary naming each\n"
           "failed file and counting the files --auto-level left unturned; the exit\n"
           "status is 1 when any failed. Two inputs of the same name, or an output that\n"
           "is one of the inputs, are refused before anything is written. Ctrl+C stops\n"
           "the workers and leaves no partial file.\n"
           "\n"
           "  --info INPUT     the file's format, size, date and camera, and its\n"
           "                   metadata items by name with their values, as exiftool\n"
           "                   names them (Orientation: Rotate 90 CW)\n"
           "  --detect-level INPUT  the clockwise turn in degrees that levels the photo\n"
           "                   and how sure it is (angle=-1.35 confidence=0.82), or\n"
           "                   angle=none and the confidence when it is less sure than\n"
           "                   --min-confidence; with several inputs one line each,\n"
           "                   after the file's name and ': '\n"
           "  --help           this text\n"
           "  --               the arguments after it are file names, also those\n"
           "                   that start with '-'\n";
}
