/*
 * Reads a typed number in one pass. Blanks are trimmed, then the sign and digits are copied into a
 * plain string with '.' in place of whichever separator was met, and digits after it are counted.
 * from_chars converts the result. For example, "-1,25" with separator "," becomes "-1.25", giving
 * Value -1.25 and Decimals 2.
 */
#include "tools/logic/KelTypedNumber.h"

#include <charconv>
#include <string>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

TKelTypedNumber ReadTypedNumber(std::string_view text, std::string_view separator) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // The same number with a point, for from_chars.
    std::string plain;
    size_t at = 0;
    // A '+' is accepted but not copied.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        if (text[at] == '-')
            plain += '-';
        ++at;
    }
    int digits = 0;
    int decimals = 0;
    bool separated = false;
    while (at < text.size()) {
        if (IsDigit(text[at])) {
            plain += text[at++];
            ++digits;
            decimals += separated ? 1 : 0;
            continue;
        }
        size_t length = 0;
        if (text[at] == '.')
            length = 1;
        else if (!separator.empty() && text.substr(at).starts_with(separator))
            length = separator.size();
        // Any other character, or a second separator, gives NotANumber. "1.2.3" fails at the
        // second '.'.
        if (length == 0 || separated)
            return {};
        separated = true;
        plain += '.';
        at += length;
    }
    // No digits at all, as in "", "-" or ",", is Unfinished rather than wrong.
    if (digits == 0)
        return {TKelTypedNumberKind::Unfinished};
    TKelTypedNumber number{TKelTypedNumberKind::Number, 0, decimals};
    // from_chars takes no leading '+' (left out above); "1." and ".5" are
    // numbers to it as they are to the user.
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(),
                                              number.Value, std::chars_format::fixed);
    // from_chars must consume the whole plain string, or the text is NotANumber.
    if (error != std::errc{} || end != plain.data() + plain.size())
        return {};
    return number;
}
