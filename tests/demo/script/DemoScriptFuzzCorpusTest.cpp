// Replays the committed fuzzing corpus of the script reader through the
// ordinary build (under the sanitizers in a sanitizer build), checking what
// must hold for any input.
#include "demo/script/KelDemoScript.h"
#include "demo/script/KelDemoScriptParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// Sorting by path makes the files run in the same order on every run, because directory_iterator
// yields them in no fixed order.
TEST(DemoScriptFuzzCorpus, ScriptsLoadWithBothSectionsAndBoundedArguments) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VERLOME_SOURCE_DIR) /
                                             "tests/demo/script/fuzz-corpus/demoscript"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // An empty corpus directory would otherwise let the test pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        TKelDemoScript script;
        ASSERT_FALSE(script.LoadFromFile(path));
        ASSERT_NE(script.ScriptLines, nullptr);
        int index = 0;
        // Both searches reuse index; only whether each section is found is checked, not where.
        EXPECT_TRUE(script.FindSection("Info", index));
        EXPECT_TRUE(script.FindSection("Script", index));
        for (const std::string& line : *script.ScriptLines) {
            // Stored lines never keep a carriage return or line feed, whatever line endings the
            // input file used.
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
            const TKelDemoScriptLine parsed = ParseDemoScriptLine(line);
            TKelDemoScriptParams params;
            ParseDemoScriptArguments(parsed.ArgumentText, params);
            // Every line, including blank and comment text, must parse to between one and
            // MaxDemoScriptArguments arguments.
            EXPECT_GE(params.Count(), 1);
            EXPECT_LE(params.Count(), MaxDemoScriptArguments);
        }
        // GetTitle with 1049 and 1033 must return non-empty text for any corpus file.
        EXPECT_FALSE(script.GetTitle(1049, 1033).empty());
    }
}
