// The user's default language as a Windows language id, the kind of id the
// language files carry (1033 for English, United States).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The language id of a POSIX locale name such as "de_DE.UTF-8", "pt_BR",
// "en-GB" or "ru"; 0 for "C", "POSIX", an empty name or a language the table
// does not know. A country the table does not list for its language gives
// the language's main id ("de_LU" -> 1031).
uint16_t LanguageIdFromLocale(std::string_view locale);

// The POSIX locale name of a language id ("de_DE" for 1031); empty for an id
// the table does not know.
std::string LocaleNameFromLanguageId(uint16_t id);

// The language id of the user's message locale: LC_ALL, else LC_MESSAGES,
// else LANG (the first one set and not empty); 0 when there is none.
uint16_t GetSystemDefaultLanguageId();
