/*
 * Reads, holds and writes demonstration files in an INI-like form. LoadFromFile reads a
 * size-limited file and splits it into lines. LoadFromLines sorts trimmed lines into sections,
 * dropping blanks, ';' comments and lines before the first header. EnsureSections runs after every
 * rebuild, so Info and Script exist and ScriptLines points at the Script section's lines; Clear
 * and DeleteSection null that pointer. Localized texts come from sections named by a decimal
 * language id and become UTF-8, decoded either from UTF-8 or from the language's ANSI code page.
 */
#include "demo/script/KelDemoScript.h"

#include "core/KelSafeFile.h"
#include "core/KelSmallFile.h"
#include "core/KelUnicode.h"

#include <algorithm>

namespace {

// Takes the first line whose text before its first '=' matches key, ignoring case, and returns the
// rest of the line. A missing key and an empty value both give an empty string.
std::string ValueOf(const std::vector<std::string>& lines, std::string_view key) {
    for (const std::string& line : lines) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && SameText(std::string_view(line).substr(0, equals), key))
            return line.substr(equals + 1);
    }
    return {};
}

// Bytes that are not UTF-8 become U+FFFD.
std::string ValidUtf8(std::string_view text) {
    return Utf16ToUtf8(Utf8ToUtf16(text));
}

} // namespace

std::optional<std::vector<std::string>> SplitDemoScriptLines(std::string_view text,
                                                             size_t maxLines) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // The check runs only while text remains, so exactly maxLines lines pass, and a trailing
        // line end does not count as an extra line.
        if (lines.size() == maxLines)
            return std::nullopt;
        // The line runs to the next CR or LF, or to the end of the text.
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // CR LF is one line end: "a\r\nb" gives "a", "b", while "a\r\rb" gives "a", "", "b", and
        // "a\n" gives just "a".
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
    }
    return lines;
}

int AnsiCodePageOfLanguage(uint16_t languageId) {
    // The low 10 bits hold the primary language: 1049 is 0x419, its primary part 0x19, which gives
    // 1251.
    switch (languageId & 0x3FF) { // the primary language
    case 0x19:                    // Russian
    case 0x22:                    // Ukrainian
    case 0x23:                    // Belarusian
    case 0x02:                    // Bulgarian
    case 0x2F:                    // Macedonian
        return 1251;
    case 0x05: // Czech
    case 0x0E: // Hungarian
    case 0x15: // Polish
    case 0x18: // Romanian
    case 0x1A: // Croatian, Serbian (Latin)
    case 0x1B: // Slovak
    case 0x24: // Slovenian
        return 1250;
    case 0x08:
        return 1253; // Greek
    case 0x1F:
        return 1254; // Turkish
    case 0x0D:
        return 1255; // Hebrew
    case 0x01:
        return 1256; // Arabic
    case 0x25:       // Estonian
    case 0x26:       // Latvian
    case 0x27:
        return 1257; // Lithuanian
    case 0x2A:
        return 1258; // Vietnamese
    case 0x1E:
        return 874; // Thai
    case 0x11:
        return 932; // Japanese
    case 0x12:
        return 949; // Korean
    case 0x04:
        // Only the two listed full ids get 950; every other Chinese id gets 936.
        return languageId == 0x0404 || languageId == 0x0C04 ? 950 : 936; // Chinese
    default:
        return 1252;
    }
}

void TKelDemoScript::Clear() {
    Sections.clear();
    // ScriptLines pointed into a section just freed.
    ScriptLines = nullptr;
}

void TKelDemoScript::New() {
    Clear();
    EnsureSections();
}

void TKelDemoScript::EnsureSections() {
    int index = 0;
    if (!FindSection("Info", index))
        AddSection("Info");
    if (!FindSection("Script", index))
        index = AddSection("Script");
    // Sections are held by unique_ptr, so a section's Lines stays at one address as more sections
    // are added. ScriptLines stays valid until Clear or DeleteSection.
    ScriptLines = &Sections[index]->Lines;
}

std::error_code TKelDemoScript::LoadFromFile(const std::filesystem::path& fileName) {
    // FileName is stored even if reading then fails.
    FileName = fileName.string();
    std::error_code error;
    const std::optional<std::string> bytes = ReadSmallFile(fileName, MaxFileSize, &error);
    // Returning before Clear leaves the sections loaded earlier untouched.
    if (!bytes)
        return error;
    const std::optional<std::vector<std::string>> lines = SplitDemoScriptLines(*bytes, MaxLines);
    if (!lines)
        return std::make_error_code(std::errc::value_too_large);
    LoadFromLines(*lines);
    return {};
}

void TKelDemoScript::LoadFromLines(const std::vector<std::string>& lines) {
    Clear();
    // A byte-order mark on the first line marks a UTF-8 script; it is removed before trimming.
    IsUTF8 = !lines.empty() && lines.front().starts_with(Utf8Bom);
    std::vector<std::string>* current = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (i == 0 && IsUTF8)
            line.remove_prefix(Utf8Bom.size());
        line = TrimBlanks(line);
        // Blank and comment lines are not kept, so saving drops them.
        if (line.empty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // Every header adds a section, even a repeated name; FindSection will only ever find
            // the first one.
            current = &Sections[AddSection(TrimBlanks(line.substr(1, line.size() - 2)))]->Lines;
            continue;
        }
        // Lines before the first header belong to no section and are dropped.
        if (current == nullptr)
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            current->emplace_back(line);
        } else {
            std::string joined(TrimBlanks(line.substr(0, equals)));
            joined += '=';
            joined += TrimBlanks(line.substr(equals + 1));
            current->push_back(std::move(joined));
        }
    }
    // A file without Info or Script gets them appended, empty.
    EnsureSections();
}

bool TKelDemoScript::SaveToFile(const std::filesystem::path& fileName, std::string& error) const {
    // A UTF-8 script keeps its mark: without it, it would be read back in a
    // language's code page.
    std::string bytes(IsUTF8 ? Utf8Bom : std::string_view());
    for (const auto& section : Sections) {
        // Each section is written as a "[name]" header followed by its lines, all with CR LF ends,
        // so loading again gives the same sections.
        bytes += '[' + section->Name + "]\r\n";
        for (const std::string& line : section->Lines)
            bytes += line + "\r\n";
    }
    return SaveFileSafely(fileName, bytes.data(), bytes.size(), error);
}

void TKelDemoScript::Assign(const TKelDemoScript& source) {
    // Clearing first would destroy the source's own sections.
    if (&source == this)
        return;
    Clear();
    for (const auto& section : source.Sections)
        Sections.push_back(std::make_unique<TKelDemoScriptSection>(*section));
    EnsureSections();
    IsUTF8 = source.IsUTF8;
}

std::string TKelDemoScript::GetInfo(std::string_view key) const {
    int index = 0;
    return FindSection("Info", index) ? ValueOf(SectionLines(index), key) : std::string();
}

std::string TKelDemoScript::GetLocalText(std::string_view key, uint16_t currentLanguageId,
                                         uint16_t baseLanguageId) const {
    int index = 0;
    // Language sections are named by the id in decimal, for example "1033". The current language
    // is tried first, then the base.
    if (!FindSection(std::to_string(currentLanguageId), index) &&
        !FindSection(std::to_string(baseLanguageId), index))
        return {};
    const std::string value = ValueOf(SectionLines(index), key);
    if (IsUTF8)
        return ValidUtf8(value);
    // The code page is that of the current language even when the text came from the base section;
    // a failed conversion falls back to validated UTF-8.
    return FromCodePage(value, AnsiCodePageOfLanguage(currentLanguageId))
        .value_or(ValidUtf8(value));
}

std::string TKelDemoScript::GetTitle(uint16_t currentLanguageId, uint16_t baseLanguageId) const {
    std::string title = GetLocalText("Title", currentLanguageId, baseLanguageId);
    if (title.empty())
        title = ValidUtf8(GetInfo("Title"));
    if (title.empty())
        title = std::filesystem::path(FileName).stem().string();
    return title;
}

bool TKelDemoScript::FindSection(std::string_view name, int& index) const {
    for (size_t i = 0; i < Sections.size(); ++i) {
        // Names match ignoring case; the first match wins.
        if (SameText(Sections[i]->Name, name)) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int TKelDemoScript::AddSection(std::string_view name) {
    Sections.push_back(
        std::make_unique<TKelDemoScriptSection>(TKelDemoScriptSection{std::string(name), {}}));
    // A new section always goes last, so its index is the old count.
    return static_cast<int>(Sections.size()) - 1;
}

void TKelDemoScript::DeleteSection(int index) {
    if (index < 0 || index >= static_cast<int>(Sections.size()))
        return;
    // Deleting the Script section leaves ScriptLines null: Tick then sees no lines, and RecordLine
    // creates the section again.
    if (ScriptLines == &Sections[index]->Lines)
        ScriptLines = nullptr;
    Sections.erase(Sections.begin() + index);
}
