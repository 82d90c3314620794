/*
 * Tests the mapping between POSIX locale names and numeric language ids, in both directions, and
 * how the system default is chosen from the environment. Each test runs a table of cases and
 * prints the failing input next to the check.
 */
#include "core/KelLanguageId.h"

#include "tests/core/KelScopedEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(KelLanguageId, MapsLocaleNamesToLanguageIds) {
    // Everything after '.' or '@' is ignored, '-' works like '_', and case does not matter. A name
    // with no known language, C and POSIX included, maps to 0.
    const std::vector<std::pair<const char*, uint16_t>> cases{
        {"en_US.UTF-8", 1033},
        {"en_GB", 2057},
        {"de_DE@euro", 1031},
        {"ru_RU.KOI8-R", 1049},
        {"fr_FR", 1036},
        {"es_ES", 3082},
        {"it_IT", 1040},
        {"pt_BR", 1046},
        {"pt_PT", 2070},
        {"pl_PL", 1045},
        {"nl_NL", 1043},
        {"ja_JP.eucJP", 1041},
        {"zh_CN.GB18030", 2052},
        {"zh_TW", 1028},
        {"en-GB", 2057},
        {"EN_gb.utf8", 2057},
        // A bare language or an unlisted country: the language's main id.
        {"de", 1031},
        {"en", 1033},
        {"pt", 1046},
        {"zh", 2052},
        {"de_LU", 1031},
        {"en_ZZ.UTF-8", 1033},
        // No language.
        {"C", 0},
        {"POSIX", 0},
        {"C.UTF-8", 0},
        {"", 0},
        {"xx_YY", 0},
        {"_US", 0},
    };
    for (const auto& [locale, id] : cases)
        EXPECT_EQ(LanguageIdFromLocale(locale), id) << '"' << locale << '"';
}

TEST(KelLanguageId, MapsLanguageIdsBackToLocaleNames) {
    // The reverse lookup gives language_COUNTRY with no encoding; 0 and an unlisted id give an
    // empty string.
    const std::vector<std::pair<uint16_t, std::string>> cases{
        {1033, "en_US"},
        {2057, "en_GB"},
        {1031, "de_DE"},
        {1049, "ru_RU"},
        // Two names share 1044; the first row is the answer.
        {1044, "nb_NO"},
        {0, ""},
        {9999, ""},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(LocaleNameFromLanguageId(id), name) << id;
}

TEST(KelLanguageId, SystemDefaultTakesTheFirstSetMessageLocale) {
    struct TCase {
        const char* LcAll;
        const char* LcMessages;
        const char* Lang;
        uint16_t Expected;
    };
    // The variables are tried as LC_ALL, then LC_MESSAGES, then LANG. An empty or unset one is
    // skipped, but a set one decides even when it names no language, as C does in the fourth case.
    const std::vector<TCase> cases{
        {"fr_FR.UTF-8", "de_DE", "ru_RU", 1036}, {"", "de_DE", "ru_RU", 1031},
        {nullptr, nullptr, "ru_RU", 1049},       {nullptr, "C", "ru_RU", 0},
        {nullptr, nullptr, nullptr, 0},
    };
    for (const TCase& c : cases) {
        const TScopedEnv lcAll("LC_ALL", c.LcAll), lcMessages("LC_MESSAGES", c.LcMessages),
            lang("LANG", c.Lang);
        EXPECT_EQ(GetSystemDefaultLanguageId(), c.Expected)
            << (c.LcAll ? c.LcAll : "-") << ' ' << (c.LcMessages ? c.LcMessages : "-") << ' '
            << (c.Lang ? c.Lang : "-");
    }
}

} // namespace
