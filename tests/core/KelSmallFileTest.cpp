/*
 * Checks the code page conversions of KelSmallFile. Each case must convert from UTF-8 to the code
 * page's bytes and back again. Text the code page cannot hold, or an unknown code page, must give
 * nullopt rather than a lossy result.
 */
#include "core/KelSmallFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(KelSmallFile, CodePageConversionGoesBothWays) {
    const struct {
        int CodePage;
        const char* Utf8;
        const char* Bytes;
    } cases[] = {
        {1251, "\xD0\x9F\xD1\x80\xD0\xB8", "\xCF\xF0\xE8"}, // Russian "При"
        {1252, "W\xC3\xA4hlen", "W\xE4hlen"},
        {1252, "", ""},
    };
    for (const auto& c : cases) {
        // An empty string converts to an empty string in both directions, not to nullopt.
        EXPECT_EQ(ToCodePage(c.Utf8, c.CodePage), std::optional<std::string>(c.Bytes)) << c.Utf8;
        EXPECT_EQ(FromCodePage(c.Bytes, c.CodePage), std::optional<std::string>(c.Utf8)) << c.Bytes;
    }
}

TEST(KelSmallFile, TextWithoutAPlaceInTheCodePageIsRefused) {
    EXPECT_EQ(ToCodePage("\xD0\x9F", 1252), std::nullopt);      // Cyrillic in Western
    EXPECT_EQ(ToCodePage("W\xC3\xA4hlen", 1251), std::nullopt); // "ä" in Cyrillic
    EXPECT_EQ(ToCodePage("text", 99999), std::nullopt);         // unknown code page
}
