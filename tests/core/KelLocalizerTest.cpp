/*
 * Tests the localizer, which scans a folder for .ini language files and picks a base language. It
 * serves numbered strings from the current language, then the base, then a caller default or the
 * built-in English. Each test writes its language files into a temporary folder and constructs
 * TKelLocalizer with that folder and a system language id. The checks cover listing, switching,
 * handler calls, the locale hook, encodings, length limits and the program-wide accessors. The
 * fixture writes its three files while its localizer member is being initialised.
 */
#include "core/KelLocalizer.h"

#include "core/KelLanguageFile.h"

#include "tests/core/KelTestFolder.h"
#include "tests/core/KelTestLocalizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the text of a language file: the name and id under [Language], then the given lines under
// [Strings].
std::string LanguageFile(const std::string& name, const std::string& id,
                         const std::string& strings) {
    return "[Language]\nLanguage=" + name + "\nLangId=" + id + "\n[Strings]\n" + strings;
}

// Seeds the list with a stale entry, so the expected results also show that GetLanguages replaces
// the list rather than appending to it.
std::vector<std::pair<std::string, uint16_t>> Languages(const TKelLocalizer& localizer) {
    std::vector<TKelLanguage> list{TKelLanguage{"stale", 1, {}}};
    localizer.GetLanguages(list);
    std::vector<std::pair<std::string, uint16_t>> result;
    for (const TKelLanguage& language : list)
        result.emplace_back(language.Name, language.Id);
    return result;
}

// A folder with English (base, 1033), Deutsch (1031) and Russian (1049).
class KelLocalizerFixture : public ::testing::Test {
public:
    // Runs while Localizer is being initialised, before any fixture body, so the files exist
    // before the scan. It returns the folder path for the constructor.
    static const std::filesystem::path& WriteLanguages(const TKelTestFolder& folder) {
        folder.Write("English.ini", LanguageFile("English", "1033", "1=One\n2=Two\n3=Three\n"));
        folder.Write("Deutsch.ini", LanguageFile("Deutsch", "1031", "1=Eins\n"));
        folder.Write("Russian.ini", LanguageFile("Русский", "1049", "1=Один\n2=Два\n"));
        return folder.Path();
    }

    // Logs string 1 of the current language at each call, so Log shows which language a handler
    // saw.
    void Localize() { Log += Localizer.GetLocalString(1) + ";"; }
    void Other() { Log += "other;"; }

    TKelTestFolder Folder;
    // Folder is declared before this member, so it already exists when this initializer runs. The
    // system id 1033 makes English the base.
    TKelLocalizer Localizer{WriteLanguages(Folder), 1033};
    std::string Log;
};

// Deutsch has only string 1, so 2 comes from English. Number 4 is in neither file and gives the
// caller's default, or an empty string when no default is passed.
TEST_F(KelLocalizerFixture, FallsBackFromCurrentToBaseToDefault) {
    Localizer.SetLanguage(1031);
    EXPECT_EQ(Localizer.GetCurrentLanguageId(), 1031);
    EXPECT_EQ(Localizer.GetBaseLanguageId(), 1033);
    EXPECT_EQ(Localizer.GetLocalString(1), "Eins");
    EXPECT_EQ(Localizer.GetLocalString(2), "Two");
    EXPECT_EQ(Localizer.GetLocalString(4, "Four"), "Four");
    EXPECT_EQ(Localizer.GetLocalString(4), "");
}

TEST_F(KelLocalizerFixture, SwitchingBackToTheBaseEmptiesTheCurrentTable) {
    Localizer.SetLanguage(1049);
    EXPECT_EQ(Localizer.GetLocalString(2), "Два");
    // Choosing the base id again must drop the Russian table, or string 2 would still read Два.
    Localizer.SetLanguage(1033);
    EXPECT_EQ(Localizer.GetCurrentLanguageId(), 1033);
    EXPECT_EQ(Localizer.GetLocalString(1), "One");
    EXPECT_EQ(Localizer.GetLocalString(2), "Two");
}

// Languages come out in file-name order (Deutsch, English, Russian), not by displayed name or id.
TEST_F(KelLocalizerFixture, ListsLanguagesByFileName) {
    const std::vector<std::pair<std::string, uint16_t>> expected{
        {"Deutsch", 1031}, {"English", 1033}, {"Русский", 1049}};
    EXPECT_EQ(Languages(Localizer), expected);

    // GetLanguageName leaves the string untouched for an id that has no file.
    std::string name = "unchanged";
    Localizer.GetLanguageName(2052, name);
    EXPECT_EQ(name, "unchanged");
    Localizer.GetLanguageName(1049, name);
    EXPECT_EQ(name, "Русский");
}

TEST_F(KelLocalizerFixture, HandlerIsCalledAtOnceAndOnEverySwitchUntilRemoved) {
    Localizer.SetLanguage(1031);
    // Adding a handler calls it at once, here with Deutsch current.
    Localizer.AddLocalizeHandler(TKelMethod::Of<&KelLocalizerFixture::Localize>(this));
    EXPECT_EQ(Log, "Eins;");

    Localizer.AddLocalizeHandler(TKelMethod::Of<&KelLocalizerFixture::Other>(this));
    // Each switch calls the handlers in the order they were added: first Localize with the new
    // string 1, then Other.
    Localizer.SetLanguage(1049);
    Localizer.SetLanguage(1033);
    EXPECT_EQ(Log, "Eins;other;Один;other;One;other;");

    // Only Other remains after this, so one switch logs just 'other;'.
    Localizer.RemoveLocalizeHandler(TKelMethod::Of<&KelLocalizerFixture::Localize>(this));
    Log.clear();
    Localizer.SetLanguage(1031);
    EXPECT_EQ(Log, "other;");
}

TEST_F(KelLocalizerFixture, UnknownIdOnlyCallsTheLocaleHook) {
    std::vector<uint16_t> locales;
    Localizer.SetLocaleHook([&](uint16_t id) { locales.push_back(id); });
    Localizer.SetLanguage(1049);
    Localizer.AddLocalizeHandler(TKelMethod::Of<&KelLocalizerFixture::Localize>(this));
    Log.clear();

    // The hook is told of every requested id, 2052 included, though no file has it. Such an id
    // leaves the current language, its strings and the handlers untouched.
    Localizer.SetLanguage(2052);
    EXPECT_EQ(locales, (std::vector<uint16_t>{1049, 2052}));
    EXPECT_EQ(Log, "");
    EXPECT_EQ(Localizer.GetCurrentLanguageId(), 1049);
    EXPECT_EQ(Localizer.GetLocalString(1), "Один");
}

TEST_F(KelLocalizerFixture, VanishedFileFallsBackToTheBase) {
    std::filesystem::remove(Folder.Path() / "Deutsch.ini");
    // The id is still known from the scan at construction, so it becomes current. Its file cannot
    // be loaded, so strings come from the base.
    Localizer.SetLanguage(1031);
    EXPECT_EQ(Localizer.GetCurrentLanguageId(), 1031);
    EXPECT_EQ(Localizer.GetLocalString(1), "One");
}

TEST(KelLocalizer, NoFolderMeansNoLanguagesAndDefaults) {
    const TKelTestFolder folder;
    // With a missing folder, both base and current ids are 0 and no languages are listed.
    // SetLanguage cannot select an id that was never found, so only caller defaults come back.
    TKelLocalizer localizer(folder.Path() / "Languages", 1033);
    EXPECT_EQ(localizer.GetBaseLanguageId(), 0);
    EXPECT_EQ(localizer.GetCurrentLanguageId(), 0);
    EXPECT_TRUE(Languages(localizer).empty());
    localizer.SetLanguage(1033);
    EXPECT_EQ(localizer.GetCurrentLanguageId(), 0);
    EXPECT_EQ(localizer.GetLocalString(1, "default"), "default");
}

// Only F.INI qualifies. Ids of 0, missing, above 65535 or negative are rejected, .txt is skipped,
// f.ini is a folder, and the extension matches in any case. With no 1033 file, French becomes the
// base.
TEST(KelLocalizer, OffersOnlyIniFilesWithAUsableId) {
    const TKelTestFolder folder;
    folder.Write("a.ini", LanguageFile("Zero", "0", "1=zero\n"));
    folder.Write("b.ini", "[Language]\nLanguage=Missing\n[Strings]\n1=missing\n");
    folder.Write("c.ini", LanguageFile("Too big", "65536", ""));
    folder.Write("d.ini", LanguageFile("Negative", "-1033", ""));
    folder.Write("e.txt", LanguageFile("Text", "1036", ""));
    folder.Write("f.ini/g.ini", LanguageFile("In a folder", "1040", ""));
    folder.Write("F.INI", LanguageFile("Français", "1036", "1=Un\n"));
    TKelLocalizer localizer(folder.Path(), 1033);
    const std::vector<std::pair<std::string, uint16_t>> expected{{"Français", 1036}};
    EXPECT_EQ(Languages(localizer), expected);
    EXPECT_EQ(localizer.GetBaseLanguageId(), 1036);
    EXPECT_EQ(localizer.GetLocalString(1), "Un");
}

// The base is the system id if a file has it, else 1033, else the first file by name. The current
// language starts as the base.
TEST(KelLocalizer, ChoosesTheSystemLanguageElseEnglishElseTheFirst) {
    struct TCase {
        std::vector<std::pair<const char*, const char*>> Files; // file name, id
        uint16_t SystemId;
        uint16_t ExpectedBase;
    };
    const std::vector<TCase> cases{
        {{{"a.ini", "1031"}, {"b.ini", "1033"}, {"c.ini", "1049"}}, 1049, 1049},
        {{{"a.ini", "1031"}, {"b.ini", "1033"}, {"c.ini", "1049"}}, 2052, 1033},
        {{{"a.ini", "1031"}, {"b.ini", "1033"}, {"c.ini", "1049"}}, 0, 1033},
        {{{"b.ini", "1049"}, {"a.ini", "1031"}}, 2052, 1031},
    };
    for (const TCase& c : cases) {
        const TKelTestFolder folder;
        for (const auto& [name, id] : c.Files)
            folder.Write(name, LanguageFile(name, id, std::string("1=") + id + "\n"));
        TKelLocalizer localizer(folder.Path(), c.SystemId);
        EXPECT_EQ(localizer.GetBaseLanguageId(), c.ExpectedBase) << "system " << c.SystemId;
        EXPECT_EQ(localizer.GetCurrentLanguageId(), c.ExpectedBase);
        EXPECT_EQ(localizer.GetLocalString(1), std::to_string(c.ExpectedBase));
    }
}

TEST(KelLocalizer, ByteOrderMarkAndCodePage1251GiveTheSameTexts) {
    const TKelTestFolder utf8;
    // The same Russian texts are written once as UTF-8 behind a byte-order mark and once in code
    // page 1251 with CodePage inside [Language]. Both must decode to equal UTF-8 strings, the
    // language name included.
    utf8.Write("Russian.ini", "\xEF\xBB\xBF[Language]\nLanguage=Русский\nLangId=1049\n"
                              "[Strings]\n1=Открыть\n2=Ёлка ё №\n");
    const TKelTestFolder cp1251;
    cp1251.Write("Russian.ini", "[Language]\nCodePage=1251\nLanguage=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\n"
                                "LangId=1049\n[Strings]\n1=\xCE\xF2\xEA\xF0\xFB\xF2\xFC\n"
                                "2=\xA8\xEB\xEA\xE0 \xB8 \xB9\n");
    for (const TKelTestFolder* folder : {&utf8, &cp1251}) {
        TKelLocalizer localizer(folder->Path(), 1049);
        std::string name;
        localizer.GetLanguageName(1049, name);
        EXPECT_EQ(name, "Русский");
        EXPECT_EQ(localizer.GetLocalString(1), "Открыть");
        EXPECT_EQ(localizer.GetLocalString(2), "Ёлка ё №");
    }
}

TEST(KelLocalizer, ProgramWideAccessGoesToTheInstalledLocalizer) {
    // The free functions act on whatever localizer TKelTestLocalizer installs. With none installed
    // they return the default, SetLanguage does nothing, and Localizer() is null again once the
    // installing scope ends.
    const TKelTestLocalizer none(nullptr);
    EXPECT_EQ(GetLocalString(1, "default"), "default");
    SetLanguage(1031); // nothing installed: no effect, no crash

    const TKelTestFolder folder;
    folder.Write("English.ini", LanguageFile("English", "1033", "1=One\n"));
    folder.Write("Deutsch.ini", LanguageFile("Deutsch", "1031", "1=Eins\n"));
    {
        const TKelTestLocalizer installed(std::make_unique<TKelLocalizer>(folder.Path(), 1033));
        EXPECT_EQ(GetLocalString(1), "One");
        SetLanguage(1031);
        EXPECT_EQ(Localizer()->GetCurrentLanguageId(), 1031);
        EXPECT_EQ(GetLocalString(1), "Eins");
    }
    EXPECT_EQ(Localizer(), nullptr);
}

// The shipped English text of number, as the program has it built in.
std::string ShippedEnglish(int number) {
    // Reads the file from the source tree at each call, so a missing file gives an empty string.
    const TKelLanguageFile file(std::filesystem::path(VERLOME_SOURCE_DIR) / "Languages" /
                                "English.ini");
    return file.ReadString("Strings", std::to_string(number));
}

// Language files that would blank the menus: what they lack comes from the
// base language, else from the English built into the program.
TEST(KelLocalizer, MissingAndEmptyTextsFallBackToTheBuiltInEnglish) {
    constexpr int File = 10; // "File"
    constexpr int View = 34; // "View"
    constexpr int Help = 46; // "Help"
    // Keeps the built-in expectations below from being empty strings.
    ASSERT_FALSE(ShippedEnglish(File).empty());
    // FileText and ViewText are what a case expects for numbers 10 and 34. No file here has 46, so
    // Help always comes from the built-in English.
    const struct {
        const char* Name;
        std::vector<std::pair<const char*, std::string>> Files; // name, contents
        uint16_t Current;
        const char *FileText, *ViewText; // nullptr: the built-in English text
    } cases[] = {
        {"the English id with few strings",
         {{"English.ini", LanguageFile("English", "1033", "10=Datei\n")}},
         1033,
         "Datei",
         nullptr},
        {"no strings section",
         {{"English.ini", "[Language]\nLanguage=English\nLangId=1033\n"}},
         1033,
         nullptr,
         nullptr},
        {"empty strings",
         {{"English.ini", LanguageFile("English", "1033", "10=\n34=  \n")}},
         1033,
         nullptr,
         nullptr},
        {"texts that show nothing: a lone mnemonic marker, zero-width and wide spaces",
         {{"English.ini",
           LanguageFile("English", "1033", "10=&\n34=\xE2\x80\x8B\xC2\xA0\xE3\x80\x80 &\n")}},
         1033,
         nullptr,
         nullptr},
        {"ampersands that show",
         {{"English.ini", LanguageFile("English", "1033", "10=&&\n34=&View\n")}},
         1033,
         "&&",
         "&View"},
        {"empty in the current language, present in the base",
         {{"English.ini", LanguageFile("English", "1033", "10=Base file\n")},
          {"Other.ini", LanguageFile("Other", "1031", "10=\n34=Ansicht\n")}},
         1031,
         "Base file",
         "Ansicht"},
        {"no language files at all", {}, 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TKelTestFolder folder;
        for (const auto& [name, contents] : c.Files)
            folder.Write(name, contents);
        // The system id is 1033, so English is the base wherever its file exists, and SetLanguage
        // then picks the case's current id.
        TKelLocalizer localizer(folder.Path(), 1033);
        localizer.SetLanguage(c.Current);
        EXPECT_EQ(localizer.GetLocalString(File), c.FileText ? c.FileText : ShippedEnglish(File));
        EXPECT_EQ(localizer.GetLocalString(View), c.ViewText ? c.ViewText : ShippedEnglish(View));
        EXPECT_EQ(localizer.GetLocalString(Help), ShippedEnglish(Help));
        // A caller's own default still comes before the built-in text; a
        // number the program does not have stays empty.
        EXPECT_EQ(localizer.GetLocalString(Help, "Hilfe"), "Hilfe");
        EXPECT_EQ(localizer.GetLocalString(99999), "");
    }
}

// Texts end after 1000 characters, counted as characters, not bytes.
TEST(KelLocalizer, LongTextsAreCut) {
    // Ten thousand '%s' make 20000 characters, so the cut at 1000 characters keeps 500
    // placeholders.
    std::string placeholders;
    for (int i = 0; i < 10000; ++i)
        placeholders += "%s";
    // Each 'Жё' is two characters in four UTF-8 bytes, so 1000 characters are the first 2000
    // bytes.
    std::string cyrillic;
    for (int i = 0; i < 600; ++i)
        cyrillic += "Жё";
    const struct {
        const char* Name;
        std::string Text;
        std::string Expected;
    } cases[] = {
        {"a megabyte", std::string(1 << 20, 'x'), std::string(1000, 'x')},
        {"ten thousand placeholders", placeholders, placeholders.substr(0, 1000)},
        {"two-byte characters", cyrillic, cyrillic.substr(0, 2000)},
        {"exactly 1000", std::string(1000, 'y'), std::string(1000, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TKelTestFolder folder;
        // The same text serves as the language name and as string 10, so both must be cut.
        folder.Write("English.ini", "[Language]\nLanguage=" + c.Text +
                                        "\nLangId=1033\n[Strings]\n10=" + c.Text + "\n");
        TKelLocalizer localizer(folder.Path(), 1033);
        EXPECT_EQ(localizer.GetLocalString(10), c.Expected);
        std::string name;
        localizer.GetLanguageName(1033, name);
        EXPECT_EQ(name, c.Expected);
    }
}

// Only one menu entry per language id: the first file by name has it; and
// none is blank.
TEST(KelLocalizer, TheFirstFileOfALanguageIdWins) {
    const TKelTestFolder folder;
    folder.Write("a.ini", LanguageFile("Deutsch", "1031", "1=Eins\n"));
    folder.Write("b.ini", LanguageFile("English", "1033", "1=One\n"));
    folder.Write("c.ini", LanguageFile("Deutsch (copy)", "1031", "1=Uno\n"));
    folder.Write("Nameless.ini", LanguageFile("", "1049", "1=Один\n"));
    // Nameless.ini comes first because capital N sorts before the lower-case names. c.ini repeats
    // 1031 and is dropped, so 1031 keeps the strings of a.ini.
    TKelLocalizer localizer(folder.Path(), 1033);
    // A language without a name is called after its file.
    const std::vector<std::pair<std::string, uint16_t>> expected{
        {"Nameless", 1049}, {"Deutsch", 1031}, {"English", 1033}};
    EXPECT_EQ(Languages(localizer), expected);
    localizer.SetLanguage(1031);
    EXPECT_EQ(localizer.GetLocalString(1), "Eins");
}

} // namespace
