// Conversion between the core's UTF-8 text and the UTF-16 text stored in
// settings files. Malformed input never fails: each bad sequence becomes one
// U+FFFD.
#pragma once

#include <string>
#include <string_view>

// Invalid bytes, overlong forms, encoded surrogates and values above
// U+10FFFF each become U+FFFD; a broken sequence is replaced as a whole up to
// the byte that breaks it, which then starts afresh.
std::u16string Utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// True when text would show nothing as a caption: only spaces of any kind,
// line breaks, control characters, zero-width and direction marks, and
// single '&' (a menu's mnemonic marker; "&&" shows an ampersand).
bool ShowsNothing(std::string_view text);
