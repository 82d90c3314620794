// Reading small text files whole, bounded, from anywhere (language files,
// demonstration scripts), and decoding 8-bit text of a Windows code page.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The whole file, or nothing when it cannot be read, is not a regular file or
// is bigger than maxSize; error (when given) then says why: the system's
// error, or file_too_large. Non-blocking open: a FIFO given as a file must
// not hang the program.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& fileName, size_t maxSize,
                                         std::error_code* error = nullptr);

// The byte-order mark that opens a UTF-8 text file.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// s without leading and trailing blanks and control characters, as INI-style
// files are trimmed.
std::string_view TrimBlanks(std::string_view s);

// a and b equal with ASCII letters compared case-insensitively, as keys and
// section names of INI-style files are.
bool SameText(std::string_view a, std::string_view b);

// text converted from Windows code page codePage to UTF-8; nothing when the
// system does not know the code page or the text is not valid in it.
std::optional<std::string> FromCodePage(std::string_view text, int codePage);
// UTF-8 text converted to Windows code page codePage; nothing when the system
// does not know the code page or a character has no place in it.
std::optional<std::string> ToCodePage(std::string_view text, int codePage);
