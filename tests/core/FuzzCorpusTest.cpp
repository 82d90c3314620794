// Replays the committed fuzzing corpora of the settings and language-file
// readers through the ordinary build (under the sanitizers in a sanitizer
// build), checking what must hold for any input.
#include "core/KelLocalizer.h"
#include "core/KelMemoryStream.h"
#include "core/KelSDFReader.h"
#include "tests/core/KelTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

std::vector<std::filesystem::path> CorpusFiles(const std::string& target) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(VERLOME_SOURCE_DIR) / "tests/core/fuzz-corpus" / target))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

// Every element found is one whose data starts inside the stream, and a
// text read from it never holds more than the stream does.
void CheckItems(TKelSDFReader& reader, const TKelSDFItems& items, uint64_t size) {
    for (const TKelSDFElement& element : items.Elements) {
        EXPECT_LE(element.DataPosition, size);
        std::u16string text;
        reader.ReadWideString(element.Id, text);
        EXPECT_LE(text.size() * 2, size);
    }
    for (const auto& node : items.Nodes) {
        ASSERT_TRUE(reader.FindNode(node->Id));
        CheckItems(reader, reader.CurrentNode()->Items, size);
        reader.LeaveNode();
    }
}

TEST(FuzzCorpus, SettingsFilesParseWithinTheirBytes) {
    const auto files = CorpusFiles("settings");
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<uint8_t> bytes = ReadBytes(path);
        TKelMemoryStream stream(bytes);
        TKelSDFReader reader(stream);
        CheckItems(reader, reader.Items(), bytes.size());
    }
}

TEST(FuzzCorpus, LanguageFilesNeverBlankATextOrRepeatALanguage) {
    const auto files = CorpusFiles("language");
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const TKelTestFolder folder;
        std::filesystem::copy_file(path, folder.Path() / "a.ini");
        std::filesystem::copy_file(path, folder.Path() / "b.ini");
        TKelLocalizer localizer(folder.Path(), 1033);
        std::vector<TKelLanguage> languages;
        localizer.GetLanguages(languages);
        EXPECT_LE(languages.size(), 1u);
        localizer.SetLanguage(localizer.GetBaseLanguageId());
        // Menu captions of the main window.
        for (const int number : {10, 34, 41, 46}) {
            const std::string text = localizer.GetLocalString(number);
            EXPECT_FALSE(text.empty()) << number;
            EXPECT_LE(text.size(), 4000u) << number;
        }
    }
}

} // namespace
