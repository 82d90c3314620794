/*
 * Tests the demo-script line splitter and argument parser, mostly as tables of inputs and expected
 * results run under SCOPED_TRACE so that a failing row names its input. ParseDemoScriptLine splits
 * a line into an upper-cased word and the raw text after it. ParseDemoScriptArguments turns that
 * text into a bag of typed values, which Parse copies into a vector. Other tests cover the decimal
 * point, the argument cap, a megabyte-long argument and reuse of the bag.
 */
#include "demo/script/KelDemoScriptParser.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using TArgs = std::vector<TKelPropertyValue>;

// Copies each value out by index into a plain vector, so that a whole argument list compares with
// one EXPECT_EQ.
TArgs Parse(std::string_view text) {
    TKelDemoScriptParams params;
    ParseDemoScriptArguments(text, params);
    TArgs args;
    for (int i = 0; i < params.Count(); ++i)
        args.push_back(params.GetValue(i));
    return args;
}

// Int and Text name the variant alternative explicitly, so an expected list can mix 32-bit
// integers and strings; the doubles in the tables are written as plain literals.
TKelPropertyValue Int(int32_t value) {
    return value;
}

TKelPropertyValue Text(std::string value) {
    return value;
}

struct TLineCase {
    std::string Line;
    std::string Word;
    bool HasArguments;
    std::string ArgumentText;
};

// The rows show that leading whitespace is skipped and that the word ends at a blank, tab,
// parenthesis or NUL. Only ASCII letters are upper-cased, so ü stays. HasArguments is true
// whenever anything, even only blanks, follows the word.
TEST(KelDemoScriptLine, SplitsWordAndArguments) {
    const std::vector<TLineCase> cases{
        {"mouseto 10,20", "MOUSETO", true, "10,20"},
        {"MOUSETO 10, 20", "MOUSETO", true, "10, 20"},
        {"  \tPause 1.5", "PAUSE", true, "1.5"},
        {"MouseTo(10,20)", "MOUSETO", true, "(10,20)"},
        {"ZoomIn", "ZOOMIN", false, ""},
        // Typed in an editor, not stripped: one empty argument follows.
        {"ZoomIn   ", "ZOOMIN", true, ""},
        {"Message\t \t'x'", "MESSAGE", true, "'x'"},
        {std::string("Word\0rest", 9), "WORD", true, "rest"},
        {"ümlaut x", "üMLAUT", true, "x"},
        {"", "", false, ""},
    };
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const TKelDemoScriptLine line = ParseDemoScriptLine(c.Line);
        EXPECT_EQ(line.Word, c.Word);
        EXPECT_EQ(line.HasArguments, c.HasArguments);
        EXPECT_EQ(line.ArgumentText, c.ArgumentText);
    }
}

// Only a first character of '#', '*', '/' or ';', or an empty word, rules out a command; 'X#'
// still counts as one.
TEST(KelDemoScriptLine, CommentWordsAndEmptyWordsAreNoCommands) {
    for (const char* word : {"", "#", "#PAUSE", "*NOTE", "//", "/X", ";X"})
        EXPECT_FALSE(IsDemoScriptCommand(ParseDemoScriptLine(word).Word)) << word;
    for (const char* word : {"PAUSE", "X#", "ZOOMIN"})
        EXPECT_TRUE(IsDemoScriptCommand(ParseDemoScriptLine(word).Word)) << word;
}

struct TArgsCase {
    std::string Text;
    TArgs Expected;
};

// Commas split the arguments, and the blanks around each are trimmed. Quotes are removed, and \n
// becomes a newline only inside them. Lower-case true and false give -1 and 0. A second word after
// a blank ends the list. Numbers out of range are clamped: 99999999999 gives 2147483647 and 1E300
// gives 2147483647.0.
TEST(KelDemoScriptArguments, ParsesEachKindOfArgument) {
    const std::vector<TArgsCase> cases{
        {"10,20", {Int(10), Int(20)}},
        {" 10 ,\t20 ", {Int(10), Int(20)}},
        // Parentheses are no argument syntax.
        {"(10,20)", {Text("(10"), Int(20)}},
        {"1.5", {1.5}},
        {"2", {Int(2)}},
        {"\"2\"", {Text("2")}},
        {"-7, +8", {Int(-7), Int(8)}},
        {"2.5E1", {25.0}},
        // The exponent's e in either case.
        {"1e3", {1000.0}},
        {"2.5e-1, 7", {0.25, Int(7)}},
        {"1e+2", {100.0}},
        {"1e", {Text("1e")}},
        {"'Line one\\nLine two'", {Text("Line one\nLine two")}},
        {"\"a\\nb\", 'c'", {Text("a\nb"), Text("c")}},
        {"\"unclosed, 5", {Text("unclosed, 5")}},
        {"bare\\nword", {Text("bare\\nword")}},
        {"x, , y", {Text("x"), Text(""), Text("y")}},
        {"true, false", {Int(-1), Int(0)}},
        {"TRUE, False", {Text("TRUE"), Text("False")}},
        {"", {Text("")}},
        {"Image, 120, 85", {Text("Image"), Int(120), Int(85)}},
        {"a b, c", {Text("a")}},
        // Numbers that do not convert stay text.
        {"1-2", {Text("1-2")}},
        {"1.2.3", {Text("1.2.3")}},
        {"+", {Text("+")}},
        {"1E", {Text("1E")}},
        // Clamped to 32 bits.
        {"99999999999", {Int(2147483647)}},
        {"-99999999999", {Int(-2147483647 - 1)}},
        {"1E300", {2147483647.0}},
        {"-1E999", {-2147483648.0}},
        {"1E-999", {0.0}},
        {"1e300", {2147483647.0}},
        {"-1e300", {-2147483648.0}},
        {"1e-300", {1e-300}},
        {"-1e-999", {0.0}},
        {"1E999999, -1E999999", {2147483647.0, -2147483648.0}},
    };
    for (const TArgsCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Parse(c.Text), c.Expected);
    }
}

TEST(KelDemoScriptArguments, DecimalPointIsAlwaysAFullStop) {
    // The user's locale never changes how "1,5" and "1.5" read.
    EXPECT_EQ(Parse("1,5"), (TArgs{Int(1), Int(5)}));
    EXPECT_EQ(Parse("0.25"), (TArgs{0.25}));
}

// Builds MaxDemoScriptArguments + 500 items; the parser keeps only the first
// MaxDemoScriptArguments.
TEST(KelDemoScriptArguments, ArgumentCountIsBounded) {
    std::string text;
    for (int i = 0; i < MaxDemoScriptArguments + 500; ++i)
        text += "1,";
    const TArgs args = Parse(text);
    EXPECT_EQ(args.size(), static_cast<size_t>(MaxDemoScriptArguments));
}

// 1 << 20 is 1048576 characters between quotes, and the string keeps exactly that length once the
// quotes are removed.
TEST(KelDemoScriptArguments, AMegabyteLineParsesIntoOneArgument) {
    const std::string line = "Message \"" + std::string(1 << 20, 'a') + "\"";
    const TKelDemoScriptLine parsed = ParseDemoScriptLine(line);
    const TArgs args = Parse(parsed.ArgumentText);
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(std::get<std::string>(args[0]).size(), size_t{1} << 20);
}

TEST(KelDemoScriptArguments, ParsingEmptiesTheBagFirst) {
    TKelDemoScriptParams params;
    ParseDemoScriptArguments("1, 2, 3", params);
    ParseDemoScriptArguments("x", params);
    ASSERT_EQ(params.Count(), 1);
    EXPECT_EQ(params.GetValue(0), Text("x"));
}

} // namespace
