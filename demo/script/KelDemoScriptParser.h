// The grammar of one script line: its command word and the arguments after it.
#pragma once

#include "demo/script/KelDemoScript.h"

#include <cstddef>
#include <string>
#include <string_view>

struct TKelDemoScriptLine {
    std::string Word; // upper case (ASCII letters)
    // False when the word ended the line: the command gets no argument bag.
    bool HasArguments = false;
    std::string ArgumentText;
};

TKelDemoScriptLine ParseDemoScriptLine(std::string_view line);

// An empty word or a comment word ("#", "*", "/" or ";" first) is no command.
bool IsDemoScriptCommand(std::string_view word);

// Arguments past this many are dropped, so a long line cannot make a bag of
// unbounded size.
constexpr int MaxDemoScriptArguments = 1024;

// Fills params with the arguments of text: quoted texts ("\n" becomes a line
// feed), numbers (integers clamped to 32 bits, floating with "." whatever the
// locale and "E" or "e" before an exponent), true (-1) and false (0), bare
// words. A number token that does not convert ("1-2", "1.2.3", "+") is kept
// as text.
void ParseDemoScriptArguments(std::string_view text, TKelDemoScriptParams& params);
