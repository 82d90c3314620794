/*
 * Turns one script line into an upper-cased command word and its argument text, then splits that
 * text into a numbered bag of typed arguments. Each argument is recognised by its first character:
 * a quote opens a text, a sign or digit a number, true or false a flag, and anything else a bare
 * word. Number tokens go through StoreNumber, which converts them with from_chars and clamps them
 * to the 32-bit range, or keeps them as text when they do not convert.
 */
#include "demo/script/KelDemoScriptParser.h"

#include "core/KelAsciiCase.h"
#include "core/KelSmallFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <type_traits>

namespace {

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNumberChar(char c) {
    return c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e' || (c >= '0' && c <= '9');
}

// Only a backslash directly followed by n becomes a line feed; any other backslash is copied, so
// "\\n" gives a backslash and a line feed, and a literal backslash-n cannot be written.
std::string WithLineFeeds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += '\n';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// A whole-token conversion; from_chars takes no leading "+".
template <class T> bool Convert(std::string_view token, T& value, std::errc& error) {
    // The "+" is dropped only when the next character is not another sign, so "++5", "+-5" and a
    // lone "+" still fail.
    if (token.size() > 1 && token.front() == '+' && token[1] != '+' && token[1] != '-')
        token.remove_prefix(1);
    const char* end = token.data() + token.size();
    std::from_chars_result result{};
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(token.data(), end, value, std::chars_format::general);
    else
        result = std::from_chars(token.data(), end, value);
    error = result.ec;
    // Trailing characters make the conversion fail. On result_out_of_range from_chars leaves value
    // unchanged, which is why StoreNumber decides the bound from the token's sign and exponent.
    return result.ptr == end && (error == std::errc() || error == std::errc::result_out_of_range);
}

void StoreNumber(std::string_view token, uint32_t id, TKelDemoScriptParams& params) {
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    std::errc error{};
    if (const size_t exponent = token.find_first_of("Ee");
        exponent != std::string_view::npos || token.find('.') != std::string_view::npos) {
        double value = 0;
        if (!Convert(token, value, error)) {
            params.SetString(id, token);
        } else if (error == std::errc::result_out_of_range) {
            // Too large a magnitude, or too small to be anything but zero.
            const bool tiny = exponent != std::string_view::npos && exponent + 1 < token.size() &&
                              token[exponent + 1] == '-';
            // For example "1e-400" gives 0, "-1e400" the int32 minimum and "1e400" the maximum.
            params.SetDouble(id, tiny ? 0.0 : token.front() == '-' ? low : high);
        } else {
            // In-range values are still clamped, so "3e10" becomes 2147483647.0 while "2.5" keeps
            // its fraction.
            params.SetDouble(id, std::fmin(std::fmax(value, low), high));
        }
        return;
    }
    // Read as 64 bits so that "5000000000" clamps to 2147483647; only beyond 64 bits does the
    // token's leading sign choose the bound.
    int64_t value = 0;
    if (!Convert(token, value, error))
        params.SetString(id, token);
    else if (error == std::errc::result_out_of_range)
        params.SetInteger(id, token.front() == '-' ? std::numeric_limits<int32_t>::min()
                                                   : std::numeric_limits<int32_t>::max());
    else
        params.SetInteger(
            id, static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                         std::numeric_limits<int32_t>::max())));
}

} // namespace

// The word ends at a blank, tab, NUL or "(". For "  move 10, 20" Word is "MOVE" and ArgumentText
// is "10, 20"; for "MoveTo(1,2)" ArgumentText is "(1,2)", with the parenthesis kept.
TKelDemoScriptLine ParseDemoScriptLine(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && IsBlankOrTab(line[i]))
        ++i;
    const size_t wordStart = i;
    while (i < line.size() && line[i] != '\0' && !IsBlankOrTab(line[i]) && line[i] != '(')
        ++i;
    TKelDemoScriptLine result;
    result.Word = AsciiUpper(std::string(line.substr(wordStart, i - wordStart)));
    // Only a word that runs to the end leaves HasArguments false; "MOVE " with a single trailing
    // blank sets it true with empty text.
    if (i == line.size())
        return result;
    result.HasArguments = true;
    // A "(" that ended the word belongs to the arguments; a blank or NUL does not.
    if (line[i] != '(')
        ++i;
    while (i < line.size() && IsBlankOrTab(line[i]))
        ++i;
    result.ArgumentText = line.substr(i);
    return result;
}

bool IsDemoScriptCommand(std::string_view word) {
    return !word.empty() && std::string_view("#*/;").find(word.front()) == std::string_view::npos;
}

void ParseDemoScriptArguments(std::string_view text, TKelDemoScriptParams& params) {
    params.Clear();
    text = TrimBlanks(text);
    size_t i = 0;
    // n advances once per comma, so "1,,2" stores an empty text at 1, and blank input still stores
    // an empty text as argument 0.
    for (uint32_t n = 0;; ++n) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const char c = i < text.size() ? text[i] : '\0';
        // Past the limit, tokens are still scanned so the position moves on, but nothing is
        // stored.
        const bool store = n < MaxDemoScriptArguments;
        if (c == '"' || c == '\'') {
            // A text ends at the next quote of the same kind and cannot contain it; an unclosed
            // text runs to the end.
            const size_t close = text.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? text.size() : close;
            if (store)
                params.SetString(n, WithLineFeeds(text.substr(i + 1, end - i - 1)));
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else if (c == '+' || c == '-' || (c >= '0' && c <= '9')) {
            const size_t start = i;
            // The token takes every following sign, dot, digit and E or e, so "-x" yields the
            // token "-", which is stored as text.
            while (i < text.size() && IsNumberChar(text[i]))
                ++i;
            if (store)
                StoreNumber(text.substr(start, i - start), n, params);
        } else if (text.substr(i).starts_with("false")) {
            if (store)
                params.SetInteger(n, 0);
            i += 5;
        } else if (text.substr(i).starts_with("true")) {
            if (store)
                params.SetInteger(n, -1);
            i += 4;
        } else {
            const size_t start = i;
            while (i < text.size() &&
                   std::string_view("\0\t\n\r ,", 6).find(text[i]) == std::string_view::npos)
                ++i;
            if (store)
                params.SetString(n, text.substr(start, i - start));
        }
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        // Anything but a comma after an argument ends the arguments, so "1 2" yields only 1.
        if (i >= text.size() || text[i] != ',')
            return;
        ++i;
    }
}
