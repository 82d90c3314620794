// A language file held in memory: an INI text decoded to UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A decimal integer with optional blanks around it, as INI values and
// string numbers are written; nothing when text is not one or out of range.
std::optional<int> ParseIniInteger(std::string_view text);

class TKelLanguageFile {
public:
    // Bigger files are treated as empty: real ones are far smaller.
    static constexpr size_t MaxFileSize = size_t{16} << 20;

    TKelLanguageFile() = default;
    // Reads fileName; a missing, unreadable, non-regular or oversized file
    // gives an empty file.
    explicit TKelLanguageFile(const std::filesystem::path& fileName);

    // Replaces the contents by the file text bytes (empty when over
    // MaxFileSize). The encoding is decided here: a UTF-8 byte-order mark
    // means UTF-8; else the first "CodePage=N" line (any section, any case)
    // with N non-zero means Windows code page N; else UTF-8. When the system
    // does not know the code page or the text is not valid in it, the bytes
    // are taken as UTF-8.
    void SetText(std::string_view bytes);

    // The value of name in section (both compared without regard to ASCII
    // case), the first one when it repeats; def when there is none.
    std::string ReadString(std::string_view section, std::string_view name,
                           std::string_view def = {}) const;
    // The value as a decimal integer; def when missing or not an integer.
    int ReadInteger(std::string_view section, std::string_view name, int def) const;
    // Calls visit with every name and value of section, in file order.
    void ReadSectionValues(
        std::string_view section,
        const std::function<void(std::string_view name, std::string_view value)>& visit) const;

private:
    // Byte ranges into Text, so a large file costs no allocation per line.
    struct TRange {
        uint32_t Start = 0;
        uint32_t Length = 0;
    };
    struct TEntry {
        uint32_t Section = 0; // index into Sections
        TRange Name;
        TRange Value;
    };

    std::string_view View(TRange range) const {
        return std::string_view(Text).substr(range.Start, range.Length);
    }
    // For each section index: whether its name is section. Repeated headers
    // of one name form one section.
    std::vector<bool> MatchSections(std::string_view section) const;
    // The first entry of name in section, or nullptr.
    const TEntry* FindEntry(std::string_view section, std::string_view name) const;
    void Parse();

    std::string Text;             // UTF-8
    std::vector<TRange> Sections; // names; index 0 is the unnamed part before any header
    std::vector<TEntry> Entries;
};
