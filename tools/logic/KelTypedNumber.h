// How the number fields of the image tools read what the user typed: an
// optional sign, digits and at most one decimal separator, which may be the
// point or the language's own (a comma in German and Russian). Nothing else
// makes a number: no group separators, exponents or second separators, so
// "1.2.3" or "1,5,0" is never taken for some other number.
#pragma once

#include <string_view>

enum class TKelTypedNumberKind {
    // Value holds the number.
    Number,
    // Not a number yet, but typing on can make one: nothing, a sign, a
    // separator.
    Unfinished,
    NotANumber,
};

struct TKelTypedNumber {
    TKelTypedNumberKind Kind = TKelTypedNumberKind::NotANumber;
    double Value = 0;
    // Digits after the separator.
    int Decimals = 0;
};

// text and separator in UTF-8; blanks around the text do not count. An
// empty separator leaves the point alone.
TKelTypedNumber ReadTypedNumber(std::string_view text, std::string_view separator);
