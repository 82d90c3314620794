/*
 * Tests ReadTypedNumber, which reads a field's text with the language's decimal separator into a
 * kind, a value and a count of decimals. The point is a separator under every language, as is the
 * language's own, and at most one separator may appear. Text that could still become a number is
 * Unfinished rather than NotANumber.
 */
#include "tools/logic/KelTypedNumber.h"

#include <gtest/gtest.h>

namespace {

using enum TKelTypedNumberKind;

// Value and Decimals are checked only when Kind is Number.
struct TCase {
    const char* Text;
    const char* Separator;
    TKelTypedNumberKind Kind;
    double Value;
    int Decimals;
};

TEST(TypedNumber, ThePointOrTheLanguagesSeparatorAndNothingElse) {
    // Decimals counts the digits after the separator: "1." has 0 and "+0,25" has 2. Spaces around
    // the number are allowed, but spaces inside it are not.
    const TCase cases[] = {
        // The help's example under every language, with either separator.
        {"-1.5", ",", Number, -1.5, 1},
        {"-1,5", ",", Number, -1.5, 1},
        {"-1.5", ".", Number, -1.5, 1},
        {"-1.5", "", Number, -1.5, 1},
        {"270", ",", Number, 270, 0},
        {"+0,25", ",", Number, 0.25, 2},
        {"  12.0 ", ",", Number, 12, 1},
        {"1.", ",", Number, 1, 0},
        {",5", ",", Number, 0.5, 1},
        {"-0", ".", Number, 0, 0},
        // A separator of more than one byte (the Arabic one).
        {"3\xD9\xAB"
         "5",
         "\xD9\xAB", Number, 3.5, 1},
        // A comma where the language has none is no separator, nor a group
        // separator: never 15.
        {"-1,5", ".", NotANumber, 0, 0},
        {"1,500", ".", NotANumber, 0, 0},
        // Never read as some other number.
        {"1.2.3", ",", NotANumber, 0, 0},
        {"1,5,0", ",", NotANumber, 0, 0},
        {"1.5,0", ",", NotANumber, 0, 0},
        {"1.500.000", ",", NotANumber, 0, 0},
        {"abc", ",", NotANumber, 0, 0},
        {"1a5", ",", NotANumber, 0, 0},
        {"1e3", ".", NotANumber, 0, 0},
        {"1 500", ",", NotANumber, 0, 0},
        {"1\xC2\xA0"
         "500",
         ",", NotANumber, 0, 0},
        {"--1", ".", NotANumber, 0, 0},
        {"1-", ".", NotANumber, 0, 0},
        {"0x10", ".", NotANumber, 0, 0},
        {"inf", ".", NotANumber, 0, 0},
        // On the way to a number.
        {"", ",", Unfinished, 0, 0},
        {"  ", ",", Unfinished, 0, 0},
        {"-", ",", Unfinished, 0, 0},
        {"+", ",", Unfinished, 0, 0},
        {"-,", ",", Unfinished, 0, 0},
        {".", ",", Unfinished, 0, 0},
        {"-.,", ",", NotANumber, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.Text + "\" with \"" + c.Separator + "\"");
        const TKelTypedNumber number = ReadTypedNumber(c.Text, c.Separator);
        EXPECT_EQ(number.Kind, c.Kind);
        if (c.Kind == Number) {
            EXPECT_EQ(number.Value, c.Value);
            EXPECT_EQ(number.Decimals, c.Decimals);
        }
    }
}

TEST(TypedNumber, DigitsBeyondWhatADoubleHoldsAreNoNumber) {
    // 400 nines is far past the largest double, so it is no number. After "0." the same digits
    // stay below 1 and count as 400 decimals.
    const std::string huge(400, '9');
    EXPECT_EQ(ReadTypedNumber(huge, ".").Kind, NotANumber);
    EXPECT_EQ(ReadTypedNumber("0." + huge, ".").Decimals, 400) << "small enough, only long";
}

} // namespace
