// The shipped language files: the same string numbers in every language, every
// number the program asks for present, and the encodings the loader expects.
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path LanguagesFolder = fs::path(VERLOME_SOURCE_DIR) / "Languages";
const char* const LanguageFiles[] = {"English.ini", "Deutsch.ini", "Russian.ini"};
const std::string Utf8Bom = "\xEF\xBB\xBF";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// glibc iconv; nullopt when the bytes are not valid in `from`.
std::optional<std::string> Convert(const std::string& bytes, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
        return std::nullopt;
    }
    std::string out;
    std::vector<char> input(bytes.begin(), bytes.end());
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[4096];
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    return out;
}

bool IsValidUtf8(const std::string& bytes) {
    return Convert(bytes, "UTF-8", "UTF-32LE").has_value();
}

// Cyrillic letters (U+0400..U+04FF) start with the UTF-8 lead bytes D0..D3.
bool ContainsCyrillic(const std::string& utf8) {
    return std::any_of(utf8.begin(), utf8.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= 0xD0 && byte <= 0xD3;
    });
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct IniEntry {
    std::string Section;
    std::string Name;
    std::string Value;
};

// Sections, trimmed name=value pairs, ";" comment lines.
std::vector<IniEntry> ParseIni(const std::string& text) {
    std::vector<IniEntry> entries;
    std::istringstream lines(text);
    std::string line, section;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        size_t equals = line.find('=');
        if (equals != std::string::npos) {
            entries.push_back(
                {section, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))});
        }
    }
    return entries;
}

// One language file, decoded as the loader decides: a byte-order mark means
// UTF-8, else a "CodePage" line names the encoding, else UTF-8 as it is.
struct LanguageFile {
    std::string Raw;
    std::vector<IniEntry> Entries;
    std::vector<int> Numbers; // in file order, repeats kept
    std::map<int, std::string> Strings;

    explicit LanguageFile(const char* name) : Raw(ReadBytes(LanguagesFolder / name)) {
        std::string text = Raw;
        if (text.starts_with(Utf8Bom)) {
            text.erase(0, Utf8Bom.size());
        } else if (std::string codePage = Value(ParseIni(text), "codepage"); !codePage.empty()) {
            text = Convert(text, ("CP" + codePage).c_str(), "UTF-8").value_or("");
        }
        Entries = ParseIni(text);
        for (const IniEntry& entry : Entries) {
            if (entry.Section != "Strings") {
                continue;
            }
            size_t used = 0;
            int number = std::stoi(entry.Name, &used);
            EXPECT_EQ(used, entry.Name.size()) << name << ": key " << entry.Name;
            Numbers.push_back(number);
            Strings[number] = entry.Value;
        }
    }

    std::string Value(const std::string& name) const { return Value(Entries, Lower(name)); }

    static std::string Value(const std::vector<IniEntry>& entries, const std::string& lowerName) {
        for (const IniEntry& entry : entries) {
            if (Lower(entry.Name) == lowerName) {
                return entry.Value;
            }
        }
        return {};
    }

    std::set<int> NumberSet() const { return {Numbers.begin(), Numbers.end()}; }
};

// Numbers the user interface asks for, by area. The scan of the sources below
// finds those of the code that exists; this table keeps the rest covered.
// clang-format off
const int UserInterfaceStrings[] = {
    1, 2, 3,                                   // OK, Cancel, Apply
    161, 10, 23, 34, 163, 41, 46,              // main window menus
    176,                                       // tool panel
    12, 13, 15, 16, 24, 25, 26, 162, 168, 169, // file and edit commands, standard toolbar
    94, 164, 500, 1030,                        // editor questions and messages
    98, 99, 166, 178, 2104, 2105,              // zoom and folder browsing
    146, 147, 215, 504, 518, 519,              // file dialog filters and file information
    205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 216, // JPEG options
    2300, 2301, 2302, 2303, 2304, 2305, 2306, 2307,         // rotation tool
    2329, 505, 506, 2028, 532, 533, 2019, 2020,             // resize tool
    2321, 2322, 2323, 2324, 2325, 2326, 2327, 2328,
    2350, 2351, 2352,                          // flip tool
    2000, 2100,                                // original image tool
    37, 75, 172, 173, 725, 802, 910,           // demonstrations
    21, 35, 148, 149, 170, 171, 509, 510, 524, 746, 757, 758, 759, 760, 761, // printing
    128, 131, 165, 107,                        // help menu
    47, 53, 54, 56, 156, 167,                  // about box
    3090, 3091, 3092, 3093, 3094, 3095, 3096,  // help pages and about box
};
// clang-format on

// The names of string numbers, "constexpr int Name = Number;" lines.
std::map<std::string, int> ReadStringNames(const std::string& header) {
    std::map<std::string, int> names;
    std::istringstream lines(header);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string constexprWord, intWord, name, equals;
        int number = 0;
        if (words >> constexprWord >> intWord >> name >> equals >> number &&
            constexprWord == "constexpr" && intWord == "int" && equals == "=") {
            names[name] = number;
        }
    }
    return names;
}

std::map<std::string, int> StringNames() {
    return ReadStringNames(ReadBytes(fs::path(VERLOME_SOURCE_DIR) / "core" / "KelStringNumbers.h"));
}

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The numbers in the arguments of every call of the functions that fetch a
// text by number: integer literals, and names of string numbers (both of
// "present ? A : B"). Other names are values the test cannot follow.
// A plain scan rather than std::regex, whose g++ 12 headers trip
// -Wmaybe-uninitialized in the sanitizer build.
void AddLocalStringCalls(const std::string& source, const std::map<std::string, int>& names,
                         std::set<int>& numbers) {
    for (const std::string function : {"GetLocalString", "LocalText", "LocalString"}) {
        const std::string call = function + "(";
        for (size_t at = source.find(call); at != std::string::npos;
             at = source.find(call, at + 1)) {
            if (at > 0 && IsIdentifierChar(source[at - 1])) {
                continue;
            }
            int depth = 1;
            for (size_t i = at + call.size(); i < source.size() && depth > 0;) {
                const char c = source[i];
                if (c == '"') {
                    i = source.find('"', i + 1);
                    i = i == std::string::npos ? source.size() : i + 1;
                } else if (IsIdentifierChar(c)) {
                    size_t end = i;
                    while (end < source.size() && IsIdentifierChar(source[end])) {
                        ++end;
                    }
                    const std::string word = source.substr(i, end - i);
                    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
                        numbers.insert(std::stoi(word));
                    } else if (const auto name = names.find(word); name != names.end()) {
                        numbers.insert(name->second);
                    }
                    i = end;
                } else {
                    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
                    ++i;
                }
            }
        }
    }
}

std::set<int> NumbersUsedByCode() {
    const std::map<std::string, int> names = StringNames();
    std::set<int> numbers;
    for (const auto& [name, number] : names) {
        numbers.insert(number);
    }
    for (const char* folder :
         {"app", "core", "imaging", "view", "editor", "tools", "demo", "print", "info"}) {
        fs::path root = fs::path(VERLOME_SOURCE_DIR) / folder;
        if (!fs::is_directory(root)) {
            continue;
        }
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            std::string extension = item.path().extension().string();
            if (item.is_regular_file() && (extension == ".h" || extension == ".cpp")) {
                AddLocalStringCalls(ReadBytes(item.path()), names, numbers);
            }
        }
    }
    return numbers;
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST(LanguageFiles, DefineTheSameNumbersEachOnce) {
    LanguageFile english(LanguageFiles[0]);
    ASSERT_FALSE(english.Numbers.empty());
    for (const char* name : LanguageFiles) {
        LanguageFile file(name);
        EXPECT_EQ(file.Numbers.size(), file.NumberSet().size())
            << name << " defines a number twice";
        EXPECT_EQ(file.NumberSet(), english.NumberSet()) << name;
    }
}

TEST(LanguageFiles, HoldEveryNumberTheProgramAsksFor) {
    std::set<int> wanted(std::begin(UserInterfaceStrings), std::end(UserInterfaceStrings));
    std::set<int> used = NumbersUsedByCode();
    wanted.insert(used.begin(), used.end());
    for (const char* name : LanguageFiles) {
        LanguageFile file(name);
        for (int number : wanted) {
            EXPECT_TRUE(file.Strings.contains(number)) << name << " lacks string " << number;
        }
    }
}

// The scan finds every way the code asks for a text, so a number missing
// from a language file cannot hide behind the window helper or a name.
TEST(LanguageFiles, ScanSeesEveryCallOfTheTextFunctions) {
    const std::map<std::string, int> names{{"OkString", 1}, {"NoHelpViewerString", 3096}};
    struct Case {
        const char* Source;
        std::set<int> Numbers;
    };
    const Case cases[] = {
        {"label->setText(LocalText(2350));", {2350}},
        {"std::string s = GetLocalString( 12 ) + \"...\";", {12}},
        {"Row(T::LocalString(3091), AboutWhite, 0, 275)", {3091}},
        {"button->setText(LocalText(OkString));", {1}},
        {"LocalText(present ? NoHelpViewerString : 3090)", {3096, 3090}},
        {"FillPlaceholder(GetLocalString(94), Name(7))", {94}},
        {"LocalText(\n    505) + QLatin1Char(':')", {505}},
        // Definitions, unknown names, strings and other functions are no requests.
        {"QString LocalText(int number) { return Get(number); }", {}},
        {"LocalText(ButtonText); GetLocalString(number, \"12\")", {}},
        {"MyLocalText(5); setText(7); Text(8)", {}},
    };
    for (const Case& test : cases) {
        std::set<int> numbers;
        AddLocalStringCalls(test.Source, names, numbers);
        EXPECT_EQ(numbers, test.Numbers) << test.Source;
    }
}

TEST(LanguageFiles, ReadTheNamesOfStringNumbers) {
    EXPECT_EQ(
        ReadStringNames(
            "// OK\nconstexpr int OkString = 1;\nconstexpr int Gap = 3000; // x\nint Not = 4;\n"),
        (std::map<std::string, int>{{"OkString", 1}, {"Gap", 3000}}));
    const std::map<std::string, int> names = StringNames();
    ASSERT_FALSE(names.empty());
    const std::string header =
        ReadBytes(fs::path(VERLOME_SOURCE_DIR) / "core" / "KelStringNumbers.h");
    EXPECT_EQ(names.size(), CountOf(header, "constexpr int ")) << "a name the test cannot read";
}

// Callers append "..." and ":" themselves and fill "%s" with a file name or
// title, so every language must leave those to them and agree on placeholders.
TEST(LanguageFiles, TextsFitTheirCallers) {
    LanguageFile english(LanguageFiles[0]);
    for (const char* name : LanguageFiles) {
        LanguageFile file(name);
        for (const auto& [number, text] : file.Strings) {
            SCOPED_TRACE(std::string(name) + " string " + std::to_string(number));
            EXPECT_FALSE(text.empty());
            EXPECT_FALSE(text.ends_with("...") || text.ends_with("\u2026") || text.ends_with(":"));
            EXPECT_EQ(CountOf(text, "%"), CountOf(text, "%s"));
            EXPECT_EQ(CountOf(text, "%s"), CountOf(english.Strings[number], "%s"));
        }
    }
    for (int number : {94, 164, 1030}) {
        EXPECT_EQ(CountOf(english.Strings[number], "%s"), 1u) << number;
    }
}

TEST(LanguageFiles, DeclareTheirLanguageAndEncoding) {
    struct Expected {
        const char* File;
        const char* Id;
        const char* Name;
    };
    const Expected table[] = {
        {"English.ini", "1033", "English"},
        {"Deutsch.ini", "1031", "Deutsch"},
        {"Russian.ini", "1049", "\u0420\u0443\u0441\u0441\u043A\u0438\u0439"},
    };
    for (const Expected& expected : table) {
        LanguageFile file(expected.File);
        EXPECT_EQ(file.Value("LangId"), expected.Id) << expected.File;
        EXPECT_EQ(file.Value("Language"), expected.Name) << expected.File;
    }

    for (const char* name : {"English.ini", "Deutsch.ini"}) {
        LanguageFile file(name);
        EXPECT_TRUE(file.Raw.starts_with(Utf8Bom)) << name;
        EXPECT_TRUE(IsValidUtf8(file.Raw)) << name;
        EXPECT_EQ(file.Value("CodePage"), "") << name;
    }

    LanguageFile russian("Russian.ini");
    EXPECT_FALSE(russian.Raw.starts_with(Utf8Bom));
    EXPECT_EQ(russian.Value("CodePage"), "1251");
    EXPECT_FALSE(IsValidUtf8(russian.Raw)) << "stored in CP1251, not UTF-8";
    for (int number : {10, 34, 46}) {
        EXPECT_TRUE(ContainsCyrillic(russian.Strings[number])) << number;
    }
}

TEST(LanguageFiles, TranslateTheMainMenus) {
    LanguageFile english("English.ini");
    for (const char* name : {"Deutsch.ini", "Russian.ini"}) {
        LanguageFile file(name);
        for (int number : {10, 34, 46}) {
            EXPECT_NE(file.Strings[number], english.Strings[number])
                << name << " string " << number;
        }
    }
}

} // namespace
