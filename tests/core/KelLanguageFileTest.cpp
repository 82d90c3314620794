/*
 * Tests the reader for INI-style language files. Text comes in through SetText or a path and is
 * parsed into sections of name=value pairs, which ReadString, ReadInteger and ReadSectionValues
 * then query. The cases cover case-insensitive matching, trimming, comments, mixed line endings
 * and merged repeated sections. They also cover strict integer parsing, one encoding decision per
 * file from a byte-order mark or a CodePage line, and binary bytes kept unchanged. A file or text
 * over MaxFileSize, or one that cannot be read, acts as an empty file.
 */
#include "core/KelLanguageFile.h"

#include "tests/core/KelTestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Builds a file from in-memory bytes through SetText, so the parser can be tested without touching
// the disk.
TKelLanguageFile FromText(std::string_view bytes) {
    TKelLanguageFile file;
    file.SetText(bytes);
    return file;
}

// Collects every pair of a section in the order the callback delivers them, repeats included, so a
// test can compare a whole section at once.
std::vector<std::pair<std::string, std::string>> SectionValues(const TKelLanguageFile& file,
                                                               std::string_view section) {
    std::vector<std::pair<std::string, std::string>> values;
    file.ReadSectionValues(section, [&](std::string_view name, std::string_view value) {
        values.emplace_back(name, value);
    });
    return values;
}

TEST(KelLanguageFile, ParsesSectionsPairsAndComments) {
    // The text mixes CRLF, lone CR and LF endings. The pair before any header belongs to no
    // section. A line without '=' and a ';' line are skipped, and the spaces inside '[ Strings ]'
    // are trimmed away.
    const TKelLanguageFile file = FromText("Top=level\r\n"
                                           "[Language]\r\n"
                                           "  Language = Deutsch  \r\n"
                                           "; LangId=1\r\n"
                                           "LangId=1031\r"
                                           "no equals sign\n"
                                           "\n"
                                           "[ Strings ]\n"
                                           "1=a=b\n"
                                           "1=later\n"
                                           " 2 =\t two \n"
                                           "[Other]\n"
                                           "3=other\n"
                                           "[strings]\n"
                                           "4=merged");
    // Section and name match in any case, and the value loses its surrounding spaces.
    EXPECT_EQ(file.ReadString("language", "LANGUAGE"), "Deutsch");
    // The line ending in a lone CR still ends there, so LangId reads 1031 and the commented
    // LangId=1 has no effect.
    EXPECT_EQ(file.ReadInteger("Language", "LangId", 0), 1031);
    EXPECT_EQ(file.ReadString("Language", "Top", "default"), "default");
    EXPECT_EQ(file.ReadString("Strings", "1"), "a=b"); // the first of a repeated name
    // The listing keeps both repeats of 1 and splits only at the first '=', so '1=a=b' gives
    // 'a=b'. It trims the tab, leaves out [Other], and adds [strings] to [Strings] because the two
    // headers differ only in case.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"1", "a=b"}, {"1", "later"}, {"2", "two"}, {"4", "merged"}};
    EXPECT_EQ(SectionValues(file, "Strings"), expected);
}

TEST(KelLanguageFile, ReadIntegerNeedsAWholeDecimalInteger) {
    // Spaces around a number are allowed. The trailing letter in c, the empty d, the too-large e
    // and the hex f each make ReadInteger give the default.
    const TKelLanguageFile file = FromText("[S]\na= 42 \nb=-7\nc=12x\nd=\ne=99999999999\nf=0x10\n");
    EXPECT_EQ(file.ReadInteger("S", "a", -1), 42);
    EXPECT_EQ(file.ReadInteger("S", "b", -1), -7);
    for (const char* name : {"c", "d", "e", "f", "missing"})
        EXPECT_EQ(file.ReadInteger("S", name, -1), -1) << name;
}

struct TEncodingCase {
    const char* What;
    std::string Bytes;
    std::string Expected; // [Strings] 1, UTF-8
};

TEST(KelLanguageFile, DecidesTheEncodingOnce) {
    const std::string privet = "\xcf\xf0\xe8\xe2\xe5\xf2"; // "Привет" in code page 1251
    // A UTF-8 byte-order mark overrides any CodePage line. Otherwise the first CodePage line
    // decides, wherever it is and in any case. A code page of 0, a non-number or an unknown code
    // page leaves the bytes as UTF-8, and a conversion that fails keeps the raw bytes.
    const std::vector<TEncodingCase> cases{
        {"byte-order mark", "\xEF\xBB\xBF[Strings]\n1=Привет\n", "Привет"},
        {"mark wins over a code page", "\xEF\xBB\xBF[Strings]\n1=Привет\nCodePage=1251\n",
         "Привет"},
        {"code page after the text, any case",
         "[Strings]\n1=" + privet + "\n[X]\n codepage = 1251\n", "Привет"},
        {"plain UTF-8", "[Strings]\n1=Привет\n", "Привет"},
        {"code page 0", "CodePage=0\n[Strings]\n1=Привет\n", "Привет"},
        {"the first code page line decides", "CodePage=x\nCodePage=1251\n[Strings]\n1=Привет\n",
         "Привет"},
        {"a commented code page", ";CodePage=1251\n[Strings]\n1=Привет\n", "Привет"},
        // The converter holds a last letter back until it is flushed.
        {"code page 1255 ending in a letter", "CodePage=1255\n[Strings]\n1=\xE0", "א"},
        {"unknown code page", "CodePage=99999\n[Strings]\n1=Привет\n", "Привет"},
        // 0x98 has no character in code page 1251.
        {"failed conversion", "CodePage=1251\n[Strings]\n1=\x98" + privet + "\n", "\x98" + privet},
    };
    for (const TEncodingCase& c : cases)
        EXPECT_EQ(FromText(c.Bytes).ReadString("Strings", "1"), c.Expected) << c.What;
}

TEST(KelLanguageFile, KeepsBinaryBytes) {
    // The s suffix keeps the embedded NUL bytes in the literal. The junk line before the first
    // section has no '=' and is skipped.
    const TKelLanguageFile file = FromText("\x00\xff\x01garbage\n[Strings]\n1=a\x00z\xfe\n"s);
    EXPECT_EQ(file.ReadString("Strings", "1"), "a\x00z\xfe"s);
}

// For a path that cannot be read, the constructor gives an empty file rather than an error: a
// missing file, a directory, a file over MaxFileSize and a FIFO.
TEST(KelLanguageFile, UnreadableFilesAreEmpty) {
    const TKelTestFolder folder;
    const std::filesystem::path good = folder.Write("good.ini", "[S]\na=1\n");
    EXPECT_EQ(TKelLanguageFile(good).ReadString("S", "a"), "1");

    // Over the cap, made sparse so the test writes nothing.
    const std::filesystem::path huge = folder.Write("huge.ini", "[S]\na=1\n");
    // This is one byte over the cap. The parseable text written above still sits at the start, so
    // only the size check can make this file empty.
    std::filesystem::resize_file(huge, TKelLanguageFile::MaxFileSize + 1);
    const std::filesystem::path fifo = folder.Path() / "fifo.ini";
    // Makes a FIFO with owner-only access; the test stops here if the FIFO cannot be made.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO nobody writes to must not block the reader.
    for (const std::filesystem::path& name :
         {folder.Path() / "missing.ini", folder.Path(), huge, fifo})
        EXPECT_EQ(TKelLanguageFile(name).ReadString("S", "a", "none"), "none") << name;
}

// In-memory text obeys the same cap. Padding with spaces to MaxFileSize + 1 empties the file,
// while exactly MaxFileSize still parses, because the padding is only a blank line after a=1.
TEST(KelLanguageFile, TextOverTheCapIsEmpty) {
    std::string bytes = "[S]\na=1\n";
    bytes.resize(TKelLanguageFile::MaxFileSize + 1, ' ');
    EXPECT_EQ(FromText(bytes).ReadString("S", "a", "none"), "none");
    bytes.resize(TKelLanguageFile::MaxFileSize);
    EXPECT_EQ(FromText(bytes).ReadString("S", "a", "none"), "1");
}

} // namespace
