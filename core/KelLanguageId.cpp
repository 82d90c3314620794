/*
 * Maps between POSIX locale names and the Windows language ids of a fixed table of language and
 * country pairs. A locale name is cut down to its language and country parts, and the table is
 * searched for the exact pair or else for the language's first row. The reverse lookup and the
 * environment reading go through the same table.
 */
#include "core/KelLanguageId.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace {

struct TLocaleId {
    std::string_view Language; // ISO 639, lower case
    std::string_view Country;  // ISO 3166, upper case
    uint16_t Id;
};

// The first row of each language is its main country, used for a bare
// language or an unlisted country.
constexpr std::array LocaleIds{
    TLocaleId{"en", "US", 1033}, TLocaleId{"en", "GB", 2057}, TLocaleId{"de", "DE", 1031},
    TLocaleId{"ru", "RU", 1049}, TLocaleId{"fr", "FR", 1036}, TLocaleId{"es", "ES", 3082},
    TLocaleId{"it", "IT", 1040}, TLocaleId{"pt", "BR", 1046}, TLocaleId{"pt", "PT", 2070},
    TLocaleId{"pl", "PL", 1045}, TLocaleId{"nl", "NL", 1043}, TLocaleId{"ja", "JP", 1041},
    TLocaleId{"zh", "CN", 2052}, TLocaleId{"zh", "TW", 1028}, TLocaleId{"ko", "KR", 1042},
    TLocaleId{"uk", "UA", 1058}, TLocaleId{"be", "BY", 1059}, TLocaleId{"bg", "BG", 1026},
    TLocaleId{"cs", "CZ", 1029}, TLocaleId{"sk", "SK", 1051}, TLocaleId{"sl", "SI", 1060},
    TLocaleId{"hr", "HR", 1050}, TLocaleId{"hu", "HU", 1038}, TLocaleId{"ro", "RO", 1048},
    TLocaleId{"el", "GR", 1032}, TLocaleId{"tr", "TR", 1055}, TLocaleId{"sv", "SE", 1053},
    TLocaleId{"da", "DK", 1030}, TLocaleId{"fi", "FI", 1035}, TLocaleId{"nb", "NO", 1044},
    TLocaleId{"no", "NO", 1044}, TLocaleId{"nn", "NO", 2068}, TLocaleId{"et", "EE", 1061},
    TLocaleId{"lv", "LV", 1062}, TLocaleId{"lt", "LT", 1063}, TLocaleId{"ca", "ES", 1027},
    TLocaleId{"he", "IL", 1037}, TLocaleId{"ar", "SA", 1025}, TLocaleId{"th", "TH", 1054},
    TLocaleId{"vi", "VN", 1066}, TLocaleId{"id", "ID", 1057},
};

// ASCII only: the C library's case mapping follows the user's locale.
std::string Cased(std::string_view s, bool upper) {
    // Cased("pt_br", true) gives "PT_BR"; bytes other than ASCII letters pass through unchanged.
    std::string result(s);
    for (char& c : result) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

} // namespace

uint16_t LanguageIdFromLocale(std::string_view locale) {
    // language[_COUNTRY][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    const size_t separator = locale.find_first_of("_-");
    // A name with no separator, such as "ru" or "C", gets an empty country, which no row matches.
    // A known bare language therefore gets its first row, and "c" matches no language.
    const std::string language = Cased(locale.substr(0, separator), false);
    const std::string country = separator == std::string_view::npos
                                    ? std::string()
                                    : Cased(locale.substr(separator + 1), true);

    const auto first = std::find_if(LocaleIds.begin(), LocaleIds.end(),
                                    [&](const TLocaleId& row) { return row.Language == language; });
    if (first == LocaleIds.end())
        return 0;
    // The search starts at the language's first row, since no earlier row has that language:
    // "pt_PT" finds the pt PT row even though pt BR comes first.
    const auto exact = std::find_if(first, LocaleIds.end(), [&](const TLocaleId& row) {
        return row.Language == language && row.Country == country;
    });
    return exact != LocaleIds.end() ? exact->Id : first->Id;
}

std::string LocaleNameFromLanguageId(uint16_t id) {
    // The first row with the id is returned, so 1044, shared by nb and no, gives "nb_NO".
    const auto row = std::find_if(LocaleIds.begin(), LocaleIds.end(),
                                  [id](const TLocaleId& locale) { return locale.Id == id; });
    if (row == LocaleIds.end())
        return {};
    return std::string(row->Language) + "_" + std::string(row->Country);
}

uint16_t GetSystemDefaultLanguageId() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable that is set and not empty decides, even when its value is unknown:
        // LC_ALL=C with LANG=de_DE gives 0.
        if (value != nullptr && *value != '\0')
            return LanguageIdFromLocale(value);
    }
    return 0;
}
