// A demonstration file in memory: sections of 8-bit lines as read, with
// "Info" and "Script" always present, and the localized texts its balloons
// and title come from.
#pragma once

#include "core/KelProperties.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The arguments of one script line, argument N under id N.
class TKelDemoScriptParams : public TKelProperties {};

struct TKelDemoScriptSection {
    std::string Name;
    std::vector<std::string> Lines;
};

class TKelDemoScript {
public:
    // Files come from anywhere: bigger ones, or ones of more lines, are
    // refused (real demonstrations are a few kilobytes).
    static constexpr size_t MaxFileSize = size_t{16} << 20;
    static constexpr size_t MaxLines = size_t{1} << 18;

    TKelDemoScript() = default;
    TKelDemoScript(const TKelDemoScript&) = delete;
    TKelDemoScript& operator=(const TKelDemoScript&) = delete;

    // Path of the file last loaded (stored before it is opened).
    std::string FileName;
    bool IsUTF8 = false;
    std::vector<std::unique_ptr<TKelDemoScriptSection>> Sections;
    // The "Script" section's lines; null after Clear until ensured again.
    std::vector<std::string>* ScriptLines = nullptr;

    void Clear();
    void New();
    // An error (and the sections as they were) when the file cannot be read,
    // is over MaxFileSize (file_too_large) or holds more than MaxLines lines
    // (value_too_large).
    std::error_code LoadFromFile(const std::filesystem::path& fileName);
    void LoadFromLines(const std::vector<std::string>& lines);
    // Sections in order, each "[name]" then its lines, CR LF line ends,
    // after a byte-order mark when IsUTF8. The
    // file is replaced only after a complete write; error says why not.
    bool SaveToFile(const std::filesystem::path& fileName, std::string& error) const;
    void Assign(const TKelDemoScript& source);

    std::string GetInfo(std::string_view key) const;
    // UTF-8: the value of key in the section of currentLanguageId, else of
    // baseLanguageId; decoded from UTF-8 or from the code page of
    // currentLanguageId.
    std::string GetLocalText(std::string_view key, uint16_t currentLanguageId,
                             uint16_t baseLanguageId) const;
    // UTF-8: the localized "Title", else Info's "Title", else the file's name
    // without folder and extension.
    std::string GetTitle(uint16_t currentLanguageId, uint16_t baseLanguageId) const;

    bool FindSection(std::string_view name, int& index) const;
    std::vector<std::string>& SectionLines(int index) { return Sections[index]->Lines; }
    const std::vector<std::string>& SectionLines(int index) const { return Sections[index]->Lines; }
    int AddSection(std::string_view name);
    void DeleteSection(int index);

private:
    void EnsureSections();
};

// The lines of text; a line ends at CR LF, LF or CR. Nothing when there are
// more than maxLines.
std::optional<std::vector<std::string>> SplitDemoScriptLines(std::string_view text,
                                                             size_t maxLines);

// The Windows ANSI code page of a language id (1251 for 1049); 1252 for
// languages without one of their own.
int AnsiCodePageOfLanguage(uint16_t languageId);
