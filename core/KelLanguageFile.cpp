/*
 * Turns the bytes of an INI-style language file into UTF-8 text and indexes it once. Parse records
 * each section header and each name=value pair as byte ranges into Text, and every lookup scans
 * those ranges, comparing names without regard to ASCII case. SetText rebuilds everything, so
 * views handed out by ReadSectionValues hold only until the text is replaced.
 */
#include "core/KelLanguageFile.h"
#include "core/KelSmallFile.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// Calls visit with each line of text; lines end at CR, LF or CR LF.
template <class F> void ForEachLine(std::string_view text, F visit) {
    // Example: "a\r\nb\n\nc" visits (0,1), (3,1), (5,0) and (6,1); a final line break adds no
    // empty line.
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        visit(start, end - start);
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
    }
}

// One meaningful line: a section header (Name is the section) or a pair.
struct TIniLine {
    bool IsSection = false;
    std::string_view Name;
    std::string_view Value;
};

// Nothing for blank lines, comments and lines without "=".
std::optional<TIniLine> SplitLine(std::string_view line) {
    line = TrimBlanks(line);
    // Only ';' starts a comment; a line such as "[x" has no "=" and is dropped below.
    if (line.empty() || line.front() == ';')
        return std::nullopt;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        return TIniLine{true, TrimBlanks(line.substr(1, line.size() - 2)), {}};
    // The split is at the first "=", so "Caption = a=b" gives name "Caption" and value "a=b".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return TIniLine{false, TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

// The value of the first "CodePage" line, or 0 when there is none or it is
// not an integer.
int DeclaredCodePage(std::string_view text) {
    std::optional<int> codePage;
    // The raw bytes are scanned before any decoding. The first CodePage line decides even when its
    // value is not an integer: a 0 still fills codePage, and later lines are skipped.
    ForEachLine(text, [&](size_t start, size_t length) {
        const std::optional<TIniLine> line = SplitLine(text.substr(start, length));
        if (!codePage && line && !line->IsSection && SameText(line->Name, "CodePage"))
            codePage = ParseIniInteger(line->Value).value_or(0);
    });
    return codePage.value_or(0);
}

} // namespace

std::optional<int> ParseIniInteger(std::string_view text) {
    text = TrimBlanks(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading minus but no plus, so "-3" gives -3, while "+3", "3a" or a value
    // beyond int gives nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

TKelLanguageFile::TKelLanguageFile(const std::filesystem::path& fileName) {
    SetText(ReadSmallFile(fileName, MaxFileSize).value_or(std::string()));
}

void TKelLanguageFile::SetText(std::string_view bytes) {
    // Clearing first means that input over MaxFileSize leaves an empty file, not the old contents.
    Text.clear();
    Sections.clear();
    Entries.clear();
    if (bytes.size() > MaxFileSize)
        return;
    if (bytes.starts_with(Utf8Bom)) {
        // The byte-order mark is dropped so that it cannot become part of the first name.
        Text = bytes.substr(Utf8Bom.size());
    } else {
        const int codePage = DeclaredCodePage(bytes);
        std::optional<std::string> converted;
        if (codePage != 0)
            converted = FromCodePage(bytes, codePage);
        // When FromCodePage cannot convert, it yields nothing, and the bytes are kept as they are.
        Text = converted ? std::move(*converted) : std::string(bytes);
    }
    Parse();
}

void TKelLanguageFile::Parse() {
    // Index 0 is the unnamed part, so pairs before the first header belong to section 0.
    Sections.push_back(TRange{});
    const std::string_view text = Text;
    const auto rangeOf = [&](std::string_view part) {
        // SplitLine returns views into text, so the pointer difference is the byte offset in Text;
        // offsets, unlike views, stay right when the object is copied.
        return TRange{static_cast<uint32_t>(part.data() - text.data()),
                      static_cast<uint32_t>(part.size())};
    };
    ForEachLine(text, [&](size_t start, size_t length) {
        const std::optional<TIniLine> line = SplitLine(text.substr(start, length));
        if (!line)
            return;
        if (line->IsSection)
            Sections.push_back(rangeOf(line->Name));
        else
            Entries.push_back(TEntry{static_cast<uint32_t>(Sections.size() - 1),
                                     rangeOf(line->Name), rangeOf(line->Value)});
    });
}

std::vector<bool> TKelLanguageFile::MatchSections(std::string_view section) const {
    std::vector<bool> matches(Sections.size());
    // Computed once per lookup, so each entry's section test is just an index into this vector.
    for (size_t i = 0; i < Sections.size(); ++i)
        matches[i] = SameText(View(Sections[i]), section);
    return matches;
}

const TKelLanguageFile::TEntry* TKelLanguageFile::FindEntry(std::string_view section,
                                                            std::string_view name) const {
    const std::vector<bool> inSection = MatchSections(section);
    for (const TEntry& entry : Entries) {
        if (inSection[entry.Section] && SameText(View(entry.Name), name))
            return &entry;
    }
    return nullptr;
}

std::string TKelLanguageFile::ReadString(std::string_view section, std::string_view name,
                                         std::string_view def) const {
    const TEntry* entry = FindEntry(section, name);
    // An entry with an empty value still wins over def.
    return std::string(entry != nullptr ? View(entry->Value) : def);
}

int TKelLanguageFile::ReadInteger(std::string_view section, std::string_view name, int def) const {
    const TEntry* entry = FindEntry(section, name);
    // A present value that is not an integer gives def, just as a missing one does.
    return entry != nullptr ? ParseIniInteger(View(entry->Value)).value_or(def) : def;
}

void TKelLanguageFile::ReadSectionValues(
    std::string_view section,
    const std::function<void(std::string_view, std::string_view)>& visit) const {
    const std::vector<bool> inSection = MatchSections(section);
    for (const TEntry& entry : Entries) {
        if (inSection[entry.Section])
            visit(View(entry.Name), View(entry.Value));
    }
}
