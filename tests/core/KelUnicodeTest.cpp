/*
 * Tests the UTF-8 and UTF-16 conversions of KelUnicode against tables of named cases, with the
 * name printed on failure. Malformed input is replaced with U+FFFD rather than refused, and valid
 * text must survive a round trip unchanged.
 */
#include "core/KelUnicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both fields are std::string types so that the embedded zero case keeps its full length of three.
struct Utf8Case {
    const char* Name;
    std::string Utf8;
    std::u16string Utf16;
};

TEST(KelUnicode, Utf8ToUtf16) {
    // Overlong forms, encoded surrogates and values above U+10FFFF give one replacement per byte,
    // so the four-byte case gives four. A valid lead byte followed by too few continuation bytes
    // gives just one.
    const Utf8Case cases[] = {
        {"empty", "", u""},
        {"ascii", "Verlome", u"Verlome"},
        {"two, three, four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         u"\u00E9\u20AC\U0001F600"},
        {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"cut sequence is one replacement", "\xE2\x82z", u"\uFFFDz"},
        {"cut at the end", "a\xF0\x9F\x98", u"a\uFFFD"},
    };
    for (const Utf8Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.Utf8), c.Utf16) << c.Name;
}

TEST(KelUnicode, Utf16ToUtf8) {
    // Each unpaired or misordered surrogate becomes the three UTF-8 bytes of U+FFFD, so a swapped
    // pair gives six bytes.
    const Utf8Case cases[] = {
        {"empty", "", u""},
        {"one to four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u00E9\u20AC\U0001F600"},
        {"lone high surrogate", "\xEF\xBF\xBDx", std::u16string{0xD83D, u'x'}},
        {"lone low surrogate", "x\xEF\xBF\xBD", std::u16string{u'x', 0xDE00}},
        {"high surrogate at the end", "\xEF\xBF\xBD", std::u16string{0xD83D}},
        {"swapped pair", "\xEF\xBF\xBD\xEF\xBF\xBD", std::u16string{0xDE00, 0xD83D}},
    };
    for (const Utf8Case& c : cases)
        EXPECT_EQ(Utf16ToUtf8(c.Utf16), c.Utf8) << c.Name;
}

TEST(KelUnicode, ValidTextRoundTrips) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\xB7";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
}

} // namespace
