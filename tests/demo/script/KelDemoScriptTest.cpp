/*
 * Tests the demo script document, a list of named sections of lines in which ScriptLines points at
 * the lines of the Script section. LoadFromLines and LoadFromFile build the sections, drop blank
 * and comment lines, and append an Info or Script section when one is missing. GetLocalText,
 * GetTitle and GetInfo read values, decoding them through a language's code page unless the file
 * began with a UTF-8 mark. Assign, SaveToFile, AddSection and DeleteSection copy, write and edit
 * the document. File tests run in a TKelTestFolder, and LoadFromFile returns a std::error_code
 * that is false on success.
 */
#include "demo/script/KelDemoScript.h"

#include "tests/core/KelFileSizeLimit.h"
#include "tests/core/KelTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const TKelDemoScript& script) {
    std::vector<std::string> names;
    for (const auto& section : script.Sections)
        names.push_back(section->Name);
    return names;
}

// The temporary stream is flushed and closed at the end of the statement, before the test reads or
// loads the file.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// ScriptLines is null until New, then points into the second section's own line vector. Loading no
// lines still yields both Info and Script.
TEST(KelDemoScript, NewAndEmptyHoldInfoThenScript) {
    TKelDemoScript script;
    EXPECT_TRUE(script.Sections.empty());
    EXPECT_EQ(script.ScriptLines, nullptr);
    script.New();
    EXPECT_EQ(Names(script), (std::vector<std::string>{"Info", "Script"}));
    ASSERT_NE(script.ScriptLines, nullptr);
    EXPECT_EQ(script.ScriptLines, &script.SectionLines(1));
    script.LoadFromLines({});
    EXPECT_EQ(Names(script), (std::vector<std::string>{"Info", "Script"}));
}

// Lines before the first header are dropped, and header names are trimmed inside the brackets.
// Blank and ';' lines vanish. Blanks around '=' and at the line ends go while inner blanks stay.
// The missing Info section is appended last.
TEST(KelDemoScript, LoadStripsDropsAndAppendsMissingSections) {
    TKelDemoScript script;
    script.LoadFromLines({
        "dropped before any section",
        "  [ 1033 ]  ",
        "Title = Hello ",
        "",
        "; a comment",
        "[script]",
        "\tMouseTo  a =  b\t",
        "  ZoomIn",
        "[1033]",
        "Title=Second",
    });
    EXPECT_EQ(Names(script), (std::vector<std::string>{"1033", "script", "1033", "Info"}));
    EXPECT_FALSE(script.IsUTF8);
    EXPECT_EQ(script.SectionLines(0), (std::vector<std::string>{"Title=Hello"}));
    ASSERT_NE(script.ScriptLines, nullptr);
    EXPECT_EQ(*script.ScriptLines, (std::vector<std::string>{"MouseTo  a=b", "ZoomIn"}));
    int index = -1;
    // Section names match regardless of case.
    ASSERT_TRUE(script.FindSection("SCRIPT", index));
    EXPECT_EQ(index, 1);
    // The first of two sections of one name wins.
    EXPECT_EQ(script.GetLocalText("Title", 1033, 1033), "Hello");
}

// The three-byte UTF-8 mark is removed before the first header is read and sets IsUTF8, after
// which values come back byte for byte.
TEST(KelDemoScript, ByteOrderMarkIsNoPartOfTheFirstHeader) {
    TKelDemoScript script;
    script.LoadFromLines({"\xEF\xBB\xBF[Info]", "Title=x", "[1049]", "Title=\xD0\x94"});
    EXPECT_TRUE(script.IsUTF8);
    EXPECT_EQ(Names(script), (std::vector<std::string>{"Info", "1049", "Script"}));
    EXPECT_EQ(script.GetLocalText("Title", 1049, 1033), "\xD0\x94");
}

TEST(KelDemoScript, WithoutMarkValuesAreInTheLanguagesCodePage) {
    TKelDemoScript script;
    // "Д" in code page 1251, "ä" in 1252.
    script.LoadFromLines({"[1049]", "Title=\xC4", "[1031]", "Title=\xE4"});
    EXPECT_EQ(script.GetLocalText("Title", 1049, 1033), "\xD0\x94");
    EXPECT_EQ(script.GetLocalText("Title", 1031, 1033), "\xC3\xA4");
    // Taken from the base language's section, decoded in the current one's.
    EXPECT_EQ(script.GetLocalText("Title", 1036, 1031), "\xC3\xA4");
}

// If the current language has a section, a key missing there gives empty text rather than the base
// language's value. The base section is used only when the current one is absent, and keys match
// regardless of case.
TEST(KelDemoScript, CurrentLanguageSectionWinsEvenWithoutTheKey) {
    TKelDemoScript script;
    script.LoadFromLines({"[1031]", "Intro=Hallo", "[1033]", "Intro=Hello", "Other=x"});
    EXPECT_EQ(script.GetLocalText("Intro", 1031, 1033), "Hallo");
    EXPECT_EQ(script.GetLocalText("Other", 1031, 1033), "");
    EXPECT_EQ(script.GetLocalText("Other", 1049, 1033), "x");
    EXPECT_EQ(script.GetLocalText("Intro", 1049, 1036), "");
    EXPECT_EQ(script.GetLocalText("intro", 1033, 1033), "Hello");
}

// GetTitle tries the language's Title, then Info's Title, then the file name with only its last
// extension removed, so My.demo.dsc gives My.demo.
TEST(KelDemoScript, TitleFallsBackToInfoThenFileName) {
    TKelDemoScript script;
    script.FileName = "/some/folder/My.demo.dsc";
    script.LoadFromLines({"[Info]", "Title=Info title", "[1033]", "Title=Local"});
    EXPECT_EQ(script.GetTitle(1033, 1033), "Local");
    EXPECT_EQ(script.GetTitle(1031, 1031), "Info title");
    script.LoadFromLines({"[Info]", "Image=x.png"});
    EXPECT_EQ(script.GetTitle(1033, 1033), "My.demo");
    EXPECT_EQ(script.GetInfo("IMAGE"), "x.png");
    EXPECT_EQ(script.GetInfo("Missing"), "");
}

// Assign gives the copy its own sections and re-points ScriptLines into them, so editing the
// source afterwards leaves the copy unchanged.
TEST(KelDemoScript, AssignCopiesSectionsAndEncodingButNotFileName) {
    TKelDemoScript source;
    source.FileName = "a.dsc";
    source.LoadFromLines({"\xEF\xBB\xBF[Script]", "ZoomIn", "[Extra]", "kept"});
    TKelDemoScript copy;
    copy.FileName = "b.dsc";
    copy.Assign(source);
    EXPECT_EQ(copy.FileName, "b.dsc");
    EXPECT_TRUE(copy.IsUTF8);
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"Script", "Extra", "Info"}));
    ASSERT_NE(copy.ScriptLines, nullptr);
    EXPECT_NE(copy.ScriptLines, source.ScriptLines);
    source.ScriptLines->push_back("ZoomOut");
    EXPECT_EQ(*copy.ScriptLines, (std::vector<std::string>{"ZoomIn"}));
}

// Every line, the last one included, ends in CR LF, and the UTF-8 mark is written only for a
// script loaded with one. Saving never sets FileName, and saving into a folder that does not exist
// fails and fills error.
TEST(KelDemoScript, SaveWritesSectionsWithCrLfAndTheMarkOfAUtf8Script) {
    TKelTestFolder folder;
    const struct {
        const char* FirstLine;
        const char* Saved;
    } cases[] = {
        {"\xEF\xBB\xBF[Info]", "\xEF\xBB\xBF[Info]\r\nTitle=T\r\n[Script]\r\nPause 1\r\n"},
        {"[Info]", "[Info]\r\nTitle=T\r\n[Script]\r\nPause 1\r\n"},
    };
    for (const auto& c : cases) {
        TKelDemoScript script;
        script.LoadFromLines({c.FirstLine, "Title=T", "[Script]", "Pause 1"});
        const std::filesystem::path path = folder.Path() / "out.dsc";
        std::string error;
        ASSERT_TRUE(script.SaveToFile(path, error)) << error;
        EXPECT_EQ(Contents(path), c.Saved) << c.FirstLine;
        EXPECT_TRUE(script.FileName.empty());
        EXPECT_FALSE(script.SaveToFile(folder.Path() / "missing" / "out.dsc", error));
        EXPECT_FALSE(error.empty());
    }
}

// 100 lines of 100 characters exceed the 1000-byte limit that is active only inside the braces, so
// the save fails and the file keeps its earlier bytes.
TEST(KelDemoScript, FailedSaveLeavesTheOldFile) {
    TKelTestFolder folder;
    const std::filesystem::path path = folder.Path() / "old.dsc";
    WriteFile(path, "[Script]\r\nPause\r\n");
    TKelDemoScript script;
    script.New();
    script.ScriptLines->assign(100, std::string(100, 'x'));
    std::string error;
    {
        const TFileSizeLimit limit(1000);
        EXPECT_FALSE(script.SaveToFile(path, error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Contents(path), "[Script]\r\nPause\r\n");
}

// CR LF, LF and a lone CR each end a line. The empty line between C and D is dropped, and a last
// line with no break is kept.
TEST(KelDemoScript, LoadFromFileReadsEveryLineBreak) {
    TKelTestFolder folder;
    const std::filesystem::path path = folder.Path() / "breaks.dsc";
    WriteFile(path, "[Script]\r\nA\nB\rC\r\n\r\nD");
    TKelDemoScript script;
    ASSERT_FALSE(script.LoadFromFile(path));
    EXPECT_EQ(script.FileName, path.string());
    EXPECT_EQ(*script.ScriptLines, (std::vector<std::string>{"A", "B", "C", "D"}));
}

// A missing file reports no_such_file_or_directory yet still records FileName, while the old
// sections stay. A folder path also returns an error.
TEST(KelDemoScript, FailedLoadKeepsTheSectionsButTakesTheName) {
    TKelTestFolder folder;
    TKelDemoScript script;
    script.LoadFromLines({"[Script]", "ZoomIn"});
    const std::filesystem::path missing = folder.Path() / "missing.dsc";
    const std::error_code error = script.LoadFromFile(missing);
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(script.FileName, missing.string());
    EXPECT_EQ(*script.ScriptLines, (std::vector<std::string>{"ZoomIn"}));
    EXPECT_TRUE(script.LoadFromFile(folder.Path()));
}

// An oversized file gives file_too_large. Too many lines gives value_too_large, and that count
// includes lines that are empty.
TEST(KelDemoScript, HostileFiles) {
    TKelTestFolder folder;
    const std::filesystem::path path = folder.Path() / "hostile.dsc";
    TKelDemoScript script;

    // Over 16 MB: refused like a language file.
    WriteFile(path, std::string(TKelDemoScript::MaxFileSize + 1, 'a'));
    EXPECT_EQ(script.LoadFromFile(path), std::errc::file_too_large);

    // More lines than any demonstration has.
    WriteFile(path, std::string(TKelDemoScript::MaxLines + 1, '\n'));
    EXPECT_EQ(script.LoadFromFile(path), std::errc::value_too_large);

    // A megabyte line is kept whole.
    WriteFile(path, "[Script]\nMessage \"" + std::string(1 << 20, 'x') + "\"\n");
    ASSERT_FALSE(script.LoadFromFile(path));
    ASSERT_EQ(script.ScriptLines->size(), 1u);
    // The 10 extra characters are 'Message "' (9) plus the closing quote.
    EXPECT_EQ(script.ScriptLines->front().size(), (size_t{1} << 20) + 10);

    // Binary junk: whatever lines it makes, the two sections are there.
    std::string junk;
    // A fixed-seed linear congruential generator makes the same junk on every run, and the top
    // byte of each state becomes a character.
    uint32_t state = 12345;
    for (int i = 0; i < 65536; ++i) {
        state = state * 1103515245 + 12345;
        junk += static_cast<char>(state >> 24);
    }
    junk += "\n[";
    WriteFile(path, junk);
    ASSERT_FALSE(script.LoadFromFile(path));
    int index = 0;
    EXPECT_TRUE(script.FindSection("Info", index));
    EXPECT_TRUE(script.FindSection("Script", index));
    // Loading drops empty lines, so no section may hold one.
    for (const auto& section : script.Sections)
        for (const std::string& line : section->Lines)
            EXPECT_FALSE(line.empty());
}

// AddSection returns the new index, 2 after Info and Script. Deleting shifts later sections down,
// and deleting Script nulls ScriptLines. An out-of-range index changes nothing.
TEST(KelDemoScript, SectionsAreAddedAndDeleted) {
    TKelDemoScript script;
    script.New();
    EXPECT_EQ(script.AddSection("1031"), 2);
    script.DeleteSection(0);
    EXPECT_EQ(Names(script), (std::vector<std::string>{"Script", "1031"}));
    script.DeleteSection(0);
    EXPECT_EQ(script.ScriptLines, nullptr);
    script.DeleteSection(5);
    EXPECT_EQ(Names(script), (std::vector<std::string>{"1031"}));
}

// Each language maps to its ANSI code page, with 0 falling back to 1252.
TEST(KelDemoScript, AnsiCodePages) {
    const std::vector<std::pair<uint16_t, int>> cases{
        {1033, 1252}, {1031, 1252}, {1049, 1251}, {1058, 1251}, {1045, 1250},
        {1032, 1253}, {1041, 932},  {2052, 936},  {1028, 950},  {0, 1252}};
    for (const auto& [id, codePage] : cases)
        EXPECT_EQ(AnsiCodePageOfLanguage(id), codePage) << id;
}

} // namespace
