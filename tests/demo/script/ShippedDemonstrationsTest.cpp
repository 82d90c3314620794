// The demonstrations shipped in Images/: each reads, speaks English, German
// and Russian, and names pictures that are there. That every word is
// answered and every element found is seen by playing each one in the
// program (tests/program).
#include "demo/script/KelDemoPlayback.h"
#include "demo/script/KelDemoScriptParser.h"
#include "tests/demo/script/KelDemoTestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

const std::filesystem::path ImagesFolder = std::filesystem::path(VERLOME_SOURCE_DIR) / "Images";
constexpr uint16_t Languages[] = {1033, 1031, 1049};

std::vector<std::filesystem::path> ShippedDemonstrations() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ImagesFolder))
        if (entry.path().extension() == ".dsc")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Text(const TKelPropertyValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : std::string();
}

// A picture file: the first bytes of a JPEG or PNG file.
bool IsPicture(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::string head(4, '\0');
    stream.read(head.data(), 4);
    return stream && (head.starts_with("\xFF\xD8\xFF") || head == "\x89PNG");
}

// The keys of a language section, in order.
std::vector<std::string> Keys(const TKelDemoScript& script, uint16_t language) {
    std::vector<std::string> keys;
    int index = -1;
    if (script.FindSection(std::to_string(language), index))
        for (const std::string& line : script.SectionLines(index))
            keys.push_back(line.substr(0, line.find('=')));
    return keys;
}

TEST(ShippedDemonstrations, AtLeastFiveAreShipped) {
    EXPECT_GE(ShippedDemonstrations().size(), 5u);
}

TEST(ShippedDemonstrations, EachReadsInUtf8WithATitleInEveryLanguageAndItsPicture) {
    std::set<std::string> titles;
    for (const std::filesystem::path& file : ShippedDemonstrations()) {
        SCOPED_TRACE(file.filename().string());
        TKelDemoScript script;
        ASSERT_FALSE(script.LoadFromFile(file));
        EXPECT_TRUE(script.IsUTF8);
        ASSERT_NE(script.ScriptLines, nullptr);
        EXPECT_FALSE(script.ScriptLines->empty());
        EXPECT_FALSE(script.GetInfo("Title").empty());
        const std::string image = script.GetInfo("Image");
        EXPECT_FALSE(image.empty());
        EXPECT_TRUE(IsPicture(ImagesFolder / image)) << image;

        const std::vector<std::string> english = Keys(script, 1033);
        EXPECT_NE(std::find(english.begin(), english.end(), "Title"), english.end());
        for (const uint16_t language : Languages) {
            SCOPED_TRACE(language);
            // Every language has the same keys, none of them empty.
            EXPECT_EQ(Keys(script, language), english);
            for (const std::string& key : english)
                EXPECT_FALSE(script.GetLocalText(key, language, 1033).empty()) << key;
            // Each file has its own title in each language.
            EXPECT_TRUE(titles.insert(script.GetTitle(language, 1033)).second);
        }
        // Translated, not copied.
        EXPECT_NE(script.GetTitle(1031, 1033), script.GetTitle(1033, 1033));
        EXPECT_NE(script.GetTitle(1049, 1033), script.GetTitle(1033, 1033));
    }
}

TEST(ShippedDemonstrations, EveryLineReadsAndUsesItsTextsAndPhotos) {
    for (const std::filesystem::path& file : ShippedDemonstrations()) {
        SCOPED_TRACE(file.filename().string());
        TKelDemoTestPlatform platform;
        TKelDemoPlayback playback(platform);
        TKelDemoScript& script = playback.Script;
        ASSERT_FALSE(script.LoadFromFile(file));
        const std::vector<std::string> english = Keys(script, 1033);
        int photos = 0;
        for (const std::string& line : *script.ScriptLines) {
            SCOPED_TRACE(line);
            const TKelDemoScriptLine parsed = ParseDemoScriptLine(line);
            ASSERT_TRUE(IsDemoScriptCommand(parsed.Word));
            TKelDemoScriptParams args;
            ParseDemoScriptArguments(parsed.ArgumentText, args);
            ASSERT_NE(playback.CreateAction(line), nullptr);

            if (parsed.Word == "MESSAGE") {
                // Every balloon's text comes from the language sections.
                const std::string text = Text(args.GetValue(0));
                ASSERT_TRUE(text.starts_with('%') && text.size() > 1) << text;
                EXPECT_NE(std::find(english.begin(), english.end(), text.substr(1)), english.end());
            } else if (parsed.Word == "IMAGEOPEN") {
                ++photos;
                EXPECT_TRUE(IsPicture(ImagesFolder / Text(args.GetValue(0))));
            }
        }
        // Each demonstration opens a photo of its own folder first.
        EXPECT_EQ(photos, 1);
        EXPECT_EQ(ParseDemoScriptLine(script.ScriptLines->front()).Word, "IMAGEOPEN");
    }
}

} // namespace
