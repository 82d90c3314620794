/*
 * Checks ParseCommandLine, which turns an argument vector into a TKelCommandLine or fails with a
 * one-line error, and the ShownName and QuotedName helpers that print file names. Each test parses
 * a table of cases in a loop, each case into a fresh TKelCommandLine, and compares the fields with
 * what the case expects. The fields covered are the input and output names, the operations in
 * typed order, the format, quality and flag options, the batch settings and the options handed on
 * to each file's run. Words splits a typed line on blanks. Summary folds the operations into one
 * string, so a whole list compares in a single expectation.
 */
#include "cli/KelCommandLine.h"

#include "editor/document/KelGraphicsFormats.h"
#include "imaging/codec/KelImageFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Splits on any run of whitespace, so it never yields an empty word; cases that need an empty
// argument build the vector by hand. An empty text gives an empty vector, which the parser reads
// as a line with no input.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The operations as "text=value" words, for comparing a whole list at once.
std::string Summary(const std::vector<TKelCliOperation>& operations) {
    std::ostringstream text;
    for (const TKelCliOperation& o : operations) {
        // Compares addresses, not values, so a blank goes before every operation but the first
        // even when two operations are equal; "--rotate 3 --cw" gives "--rotate 3=3 --cw".
        if (&o != &operations.front())
            text << ' ';
        text << o.Text;
        // Only rotations and resizes carry a value. A percent resize prints its percent, as in
        // "--resize 12.5%=12.5%". A sized one prints width x height with a lower-case x whatever
        // was typed, so "3X2" shows as "=3x2".
        if (o.Kind == TKelCliOperationKind::Rotate)
            text << '=' << static_cast<double>(o.Degrees);
        else if (o.Kind == TKelCliOperationKind::Resize && o.Percent)
            text << '=' << static_cast<double>(*o.Percent) << '%';
        else if (o.Kind == TKelCliOperationKind::Resize)
            text << '=' << o.Width << 'x' << o.Height;
    }
    return text.str();
}

// Beyond one turn either way whole turns come off the digits as typed;
// within it the degrees are exactly strtold's.
TEST(KelCommandLine, RotationDegreesLoseWholeTurnsExactly) {
    // Each case pairs the typed text with the exact long double expected. The first two lie within
    // one turn and stay as typed. The rest lose whole turns and keep the sign of the input:
    // "-720.25" is two turns and -0.25, and 10^25 + 10^3 leaves 280 + 280 = 560, which is 200
    // after one more turn.
    const struct {
        const char* Text;
        long double Degrees;
    } cases[] = {
        {"359.9", 359.9L},
        {"-360", -360.0L},
        {"360.5", 0.5L},
        {"-720.25", -0.25L},
        {"360000000000000000001", 1.0L},
        {"1e308", 280.0L},
        {"+1.0000000000000000000001e25", 200.0L}, // 10^25 + 10^3
        {"0x1.68p9", 0.0L},                       // 720 in hexadecimal
    };
    for (const auto& c : cases) {
        TKelCommandLine line;
        std::string error;
        // The input and output names are there only so the line parses; each case must give
        // exactly one operation.
        ASSERT_TRUE(ParseCommandLine({"in.jpg", "--rotate", c.Text, "-o", "o"}, line, error))
            << c.Text << error;
        ASSERT_EQ(line.Operations.size(), 1u);
        EXPECT_EQ(line.Operations[0].Degrees, c.Degrees) << c.Text;
        // Text keeps the option and its value exactly as typed, so messages and timings can show
        // the user's own digits.
        EXPECT_EQ(line.Operations[0].Text, std::string("--rotate ") + c.Text);
    }
}

TEST(KelCommandLine, ValidLinesKeepTheOperationsInOrder) {
    // Each case gives the words of a line, the expected Summary of its operations, and the format,
    // quality and flags. With no option typed, the format is empty (nullopt), the quality is 80
    // and both flags are off.
    const struct {
        const char* Args;
        const char* Operations;
        std::optional<int32_t> Format;
        int Quality;
        bool Nearest, Timings;
    } cases[] = {
        {"in.jpg -o out.jpg", "", std::nullopt, 80, false, false},
        {"in.jpg --rotate 3 -o out.jpg", "--rotate 3=3", std::nullopt, 80, false, false},
        {"-o out.png --rotate -1.5 in.jpg --cw", "--rotate -1.5=-1.5 --cw", std::nullopt, 80, false,
         false},
        {"in.jpg --ccw --half --autocrop --flip-h --flip-v -o o",
         "--ccw --half --autocrop --flip-h --flip-v", std::nullopt, 80, false, false},
        {"in.jpg --resize 640x480 --resize 50% --resize 12.5% -o o",
         "--resize 640x480=640x480 --resize 50%=50% --resize 12.5%=12.5%", std::nullopt, 80, false,
         false},
        {"in.jpg --resize 3X2 -o o", "--resize 3X2=3x2", std::nullopt, 80, false, false},
        {"in.jpg -o o --format pspf --quality 100 --nearest --timings", "", ExchangeFormatId, 100,
         true, true},
        {"in.jpg -o o --format tif --quality 0", "", IF_TIFF, 0, false, false},
        {"in.jpg -o o --format jpeg", "", IF_JPEG, 80, false, false},
        {"in.jpg -o o --format bmp", "", IF_BMP, 80, false, false},
        {"in.jpg --rotate 1e-3 --rotate .5 -o o", "--rotate 1e-3=0.001 --rotate .5=0.5",
         std::nullopt, 80, false, false},
    };
    // Options and the input may come in any order: "-o" may come first and the input last. Every
    // case must still leave in.jpg as the input, a non-empty output and the operations in the
    // order typed, with neither Info nor Help set.
    for (const auto& c : cases) {
        TKelCommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(Words(c.Args), line, error)) << c.Args << ": " << error;
        EXPECT_EQ(line.Input, "in.jpg") << c.Args;
        EXPECT_FALSE(line.Output.empty()) << c.Args;
        // The resize cases show both forms side by side, and "1e-3" reads as the number 0.001,
        // printed through double by Summary.
        EXPECT_EQ(Summary(line.Operations), c.Operations) << c.Args;
        EXPECT_EQ(line.FormatId, c.Format) << c.Args;
        EXPECT_EQ(line.Quality, c.Quality) << c.Args;
        EXPECT_EQ(line.Nearest, c.Nearest) << c.Args;
        EXPECT_EQ(line.Timings, c.Timings) << c.Args;
        EXPECT_FALSE(line.Info || line.Help) << c.Args;
    }
}

TEST(KelCommandLine, RotationIsReadInExtendedPrecision) {
    TKelCommandLine line;
    std::string error;
    // 0.1 has no exact binary value, so the nearest long double and the widened nearest double
    // differ wherever long double is wider than double. Equality with 0.1L shows that the digits
    // are read straight into long double and not through double.
    ASSERT_TRUE(ParseCommandLine({"in", "--rotate", "0.1", "-o", "o"}, line, error));
    EXPECT_EQ(line.Operations.at(0).Degrees, 0.1L);
    EXPECT_NE(line.Operations.at(0).Degrees, static_cast<long double>(0.1));
}

TEST(KelCommandLine, InfoAndHelp) {
    TKelCommandLine line;
    std::string error;
    // --info needs only an input and no -o.
    ASSERT_TRUE(ParseCommandLine({"--info", "in.jpg"}, line, error)) << error;
    EXPECT_TRUE(line.Info);
    EXPECT_EQ(line.Input, "in.jpg");
    // The same TKelCommandLine object is used for the three parses.
    ASSERT_TRUE(ParseCommandLine({"--help"}, line, error)) << error;
    EXPECT_TRUE(line.Help);
    // Help needs nothing else.
    ASSERT_TRUE(ParseCommandLine({"-h", "--cw"}, line, error)) << error;
    EXPECT_TRUE(line.Help);
    // The usage text must show the --info form under the program's name.
    EXPECT_NE(CommandLineUsage().find("verlome-cli --info INPUT"), std::string::npos);
}

TEST(KelCommandLine, BadLinesSayWhy) {
    // Each bad line must fail with exactly this message, word for word. strtold reads "inf", "nan"
    // and the overflowing "1e5000", but none of them is a finite number of degrees, so all are
    // refused. A WIDTHxHEIGHT needs two positive numbers that fit, so "0x5", "10x" and a width of
    // 99999999999 fail, and a percent must not be negative.
    const struct {
        const char* Args;
        const char* Error;
    } cases[] = {
        {"", "no input file"},
        {"in.jpg", "no output file (-o OUTPUT)"},
        {"in.jpg -o", "-o needs a value"},
        {"in.jpg -o a -o b", "only one output file, please"},
        {"in.jpg other.jpg -o o", "only one input file, please ('other.jpg' is a second)"},
        {"in.jpg --rotate", "--rotate needs a value"},
        {"in.jpg --rotate abc -o o", "--rotate takes a number of degrees, not 'abc'"},
        {"in.jpg --rotate 3deg -o o", "--rotate takes a number of degrees, not '3deg'"},
        {"in.jpg --rotate inf -o o", "--rotate takes a number of degrees, not 'inf'"},
        {"in.jpg --rotate nan -o o", "--rotate takes a number of degrees, not 'nan'"},
        {"in.jpg --rotate 1e5000 -o o", "--rotate takes a number of degrees, not '1e5000'"},
        {"in.jpg --resize 0x5 -o o", "--resize takes WIDTHxHEIGHT or PERCENT%, not '0x5'"},
        {"in.jpg --resize 10 -o o", "--resize takes WIDTHxHEIGHT or PERCENT%, not '10'"},
        {"in.jpg --resize 10x -o o", "--resize takes WIDTHxHEIGHT or PERCENT%, not '10x'"},
        {"in.jpg --resize -5% -o o", "--resize takes WIDTHxHEIGHT or PERCENT%, not '-5%'"},
        {"in.jpg --resize 99999999999x2 -o o",
         "--resize takes WIDTHxHEIGHT or PERCENT%, not '99999999999x2'"},
        {"in.jpg -o o --quality 101", "--quality takes a whole number from 0 to 100, not '101'"},
        {"in.jpg -o o --quality 7.5", "--quality takes a whole number from 0 to 100, not '7.5'"},
        {"in.jpg -o o --format gif", "unknown format 'gif' (jpeg, tiff, png, bmp or pspf)"},
        {"in.jpg -o o --turbo", "unknown option --turbo"},
        {"--info in.jpg -o o", "--info takes an input file and nothing else"},
        {"--info in.jpg --cw", "--info takes an input file and nothing else"},
    };
    for (const auto& c : cases) {
        TKelCommandLine line;
        std::string error;
        // An empty line gives no words at all. A second input is named in its message, so the user
        // sees which word was taken as a file.
        EXPECT_FALSE(ParseCommandLine(Words(c.Args), line, error)) << c.Args;
        EXPECT_EQ(error, c.Error) << c.Args;
    }
}

// --auto-level and --detect-level trust the detector from the shared least
// confidence on, or from what --min-confidence says; a batch hands it on.
TEST(KelCommandLine, MinConfidence) {
    // The option may stand before or after the operation and the output. Without it the shared
    // LeastLevelConfidence applies.
    const struct {
        const char* Args;
        double Least;
    } cases[] = {
        {"a.jpg --auto-level -o o", LeastLevelConfidence},
        {"a.jpg --min-confidence 0.5 --auto-level -o o", 0.5},
        {"a.jpg --auto-level -o o --min-confidence 0", 0},
        {"--detect-level a.jpg --min-confidence 1", 1},
    };
    for (const auto& c : cases) {
        TKelCommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(Words(c.Args), line, error)) << c.Args << ": " << error;
        EXPECT_EQ(line.MinConfidence, c.Least) << c.Args;
    }
    TKelCommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(
        Words("a.jpg b.jpg --auto-level --min-confidence 0.35 --output-dir d"), line, error))
        << error;
    // In a batch the confidence option travels in FileArgs next to --auto-level. The inputs and
    // --output-dir belong to the batch and stay out.
    EXPECT_EQ(line.FileArgs, Words("--auto-level --min-confidence 0.35"));
    // Values above 1 or below 0, NaN and words all get the same message, with the value quoted.
    for (const char* value : {"1.5", "-0.1", "nan", "high"}) {
        EXPECT_FALSE(
            ParseCommandLine({"a.jpg", "--min-confidence", value, "-o", "o"}, line, error));
        EXPECT_EQ(error,
                  std::string("--min-confidence takes a number from 0 to 1, not '") + value + "'");
    }
}

// Several inputs or an output folder make a batch; every file's run gets
// the operations and output options as typed.
TEST(KelCommandLine, BatchLines) {
    // Jobs reads 0 where no -j was typed. FileArgs holds what each file's run gets: the operations
    // and output options as typed, but neither the inputs nor --output-dir, --suffix, -j and
    // --overwrite. One --detect-level file is not a batch and three are; one input with
    // --output-dir is a batch.
    const struct {
        const char* Args;
        std::vector<std::string> Inputs;
        const char* OutputDir;
        const char* Suffix;
        int Jobs;
        bool Overwrite, DetectLevel, Batch;
        const char* FileArgs;
    } cases[] = {
        {"a.jpg b.jpg --cw --output-dir out",
         {"a.jpg", "b.jpg"},
         "out",
         "",
         0,
         false,
         false,
         true,
         "--cw"},
        {"a.jpg --output-dir out --suffix _x -j 3 --overwrite --rotate 2 --format png --quality 90 "
         "--nearest "
         "--timings --auto-level",
         {"a.jpg"},
         "out",
         "_x",
         3,
         true,
         false,
         true,
         "--rotate 2 --format png --quality 90 --nearest --timings --auto-level"},
        {"--detect-level a.jpg b.jpg c.jpg -j 2",
         {"a.jpg", "b.jpg", "c.jpg"},
         "",
         "",
         2,
         false,
         true,
         true,
         ""},
        {"--detect-level a.jpg", {"a.jpg"}, "", "", 0, false, true, false, ""},
        {"a.jpg --resize 50% -o o.jpg", {"a.jpg"}, "", "", 0, false, false, false, "--resize 50%"},
    };
    for (const auto& c : cases) {
        TKelCommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(Words(c.Args), line, error)) << c.Args << ": " << error;
        EXPECT_EQ(line.Inputs, c.Inputs) << c.Args;
        // Input mirrors the first of Inputs, so code for a single file can keep reading Input.
        EXPECT_EQ(line.Input, c.Inputs.front()) << c.Args;
        EXPECT_EQ(line.OutputDir, c.OutputDir) << c.Args;
        EXPECT_EQ(line.Suffix, c.Suffix) << c.Args;
        EXPECT_EQ(line.Jobs, c.Jobs) << c.Args;
        EXPECT_EQ(line.Overwrite, c.Overwrite) << c.Args;
        EXPECT_EQ(line.DetectLevel, c.DetectLevel) << c.Args;
        EXPECT_EQ(line.Batch(), c.Batch) << c.Args;
        // A plain -o run still fills FileArgs with its operations, leaving out the input and -o.
        EXPECT_EQ(Words(c.FileArgs), line.FileArgs) << c.Args;
    }
}

TEST(KelCommandLine, BadBatchLinesSayWhy) {
    // Batch-only options next to -o are refused with one shared message. --suffix alone asks for
    // -o, since nothing else made the line a batch. A suffix holding '/' would send the file into
    // another folder, so it is refused.
    const struct {
        const char* Args;
        const char* Error;
    } cases[] = {
        {"a.jpg b.jpg", "several input files need --output-dir DIR"},
        {"a.jpg b.jpg --cw", "several input files need --output-dir DIR"},
        {"a.jpg b.jpg -o o --output-dir d", "only one input file, please ('b.jpg' is a second)"},
        {"a.jpg -o o --output-dir d",
         "-o writes one file; --output-dir, --suffix, --overwrite and -j are for several"},
        {"a.jpg -o o --overwrite",
         "-o writes one file; --output-dir, --suffix, --overwrite and -j are for several"},
        {"a.jpg -o o --suffix _s",
         "-o writes one file; --output-dir, --suffix, --overwrite and -j are for several"},
        {"a.jpg -o o -j 2",
         "-o writes one file; --output-dir, --suffix, --overwrite and -j are for several"},
        {"a.jpg --suffix _s", "no output file (-o OUTPUT)"},
        {"a.jpg --output-dir d --suffix a/b",
         "--suffix goes into a file name and cannot hold a '/'"},
        {"a.jpg --output-dir d -j 0", "-j takes a whole number of workers from 1 up, not '0'"},
        {"a.jpg --output-dir d -j two", "-j takes a whole number of workers from 1 up, not 'two'"},
        {"a.jpg --output-dir d -j", "-j needs a value"},
        {"a.jpg --output-dir", "--output-dir needs a value"},
        {"a.jpg --output-dir d --output-dir e", "only one output folder, please"},
        {"--detect-level a.jpg --output-dir d",
         "--detect-level takes an input file and nothing else"},
        {"--detect-level a.jpg b.jpg --overwrite",
         "--detect-level takes an input file and nothing else"},
        {"--info a.jpg b.jpg", "--info takes an input file and nothing else"},
        {"--info a.jpg -j 2", "--info takes an input file and nothing else"},
    };
    for (const auto& c : cases) {
        TKelCommandLine line;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(Words(c.Args), line, error)) << c.Args;
        EXPECT_EQ(error, c.Error) << c.Args;
    }
    TKelCommandLine line;
    std::string error;
    // Words cannot yield an empty word, so these two lines are built by hand. Each gets its own
    // message rather than "needs a value", because a value is there but it is empty.
    EXPECT_FALSE(ParseCommandLine({"a.jpg", "--output-dir", ""}, line, error));
    EXPECT_EQ(error, "--output-dir needs a folder");
    EXPECT_FALSE(ParseCommandLine({"a.jpg", "--cw", "-o", ""}, line, error));
    EXPECT_EQ(error, "the output name is empty");
}

// After "--" every argument is a file name, whatever it starts with.
TEST(KelCommandLine, DoubleDashEndsTheOptions) {
    // Operations counts only the operations before "--". In the second case "--cw" and a second
    // "--" come after it and are file names, so there are none. In the third, "--info" is an input
    // and Info stays off.
    const struct {
        std::vector<std::string> Args;
        std::vector<std::string> Inputs;
        size_t Operations;
    } cases[] = {
        {{"--cw", "-o", "o.jpg", "--", "-x.jpg"}, {"-x.jpg"}, 1},
        {{"a.jpg", "--output-dir", "d", "--", "-b.jpg", "--cw", "--", "-"},
         {"a.jpg", "-b.jpg", "--cw", "--", "-"},
         0},
        {{"--detect-level", "--", "--info"}, {"--info"}, 0},
    };
    for (const auto& c : cases) {
        TKelCommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(c.Args, line, error)) << c.Args.back() << ": " << error;
        EXPECT_EQ(line.Inputs, c.Inputs);
        EXPECT_EQ(line.Operations.size(), c.Operations);
        EXPECT_FALSE(line.Info);
    }
    TKelCommandLine line;
    std::string error;
    // A trailing "--" adds no input. After "--", "-o" and "o.jpg" are file names too, which leaves
    // three inputs and no output folder.
    EXPECT_FALSE(ParseCommandLine({"-o", "o.jpg", "--"}, line, error));
    EXPECT_EQ(error, "no input file");
    EXPECT_FALSE(ParseCommandLine({"a.jpg", "--", "-o", "o.jpg"}, line, error));
    EXPECT_EQ(error, "several input files need --output-dir DIR");
}

// Names with control characters are quoted for the shell, as ls shows them;
// others stay as they are.
TEST(KelCommandLine, ShownNamesKeepOneLine) {
    // Shown is what messages print, and Quoted is for pasting into a shell. A name without control
    // characters shows as it stands but is always single-quoted when quoted. With control
    // characters both agree: plain runs go in single quotes, control runs in $'...' with \n, \t,
    // \r or three-digit octal escapes, a single quote becomes \', and bytes above 127 stay as they
    // are.
    const struct {
        std::string Name, Shown, Quoted;
    } cases[] = {
        {"in/a b.jpg", "in/a b.jpg", "'in/a b.jpg'"},
        {"a\nb.jpg", "'a'$'\\n''b.jpg'", "'a'$'\\n''b.jpg'"},
        {"\n\t\r.jpg", "$'\\n\\t\\r''.jpg'", "$'\\n\\t\\r''.jpg'"},
        {"it's\x01\x7f", "'it'\\''s'$'\\001\\177'", "'it'\\''s'$'\\001\\177'"},
        {"x\x1b'", "'x'$'\\033'\\'", "'x'$'\\033'\\'"},
        {"caf\xc3\xa9\n", "'caf\xc3\xa9'$'\\n'", "'caf\xc3\xa9'$'\\n'"},
    };
    for (const auto& c : cases) {
        // A name that starts with control characters opens straight with $'...', with no empty ''
        // before it.
        EXPECT_EQ(ShownName(c.Name), c.Shown);
        EXPECT_EQ(QuotedName(c.Name), c.Quoted);
    }
}

} // namespace
