/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, and decides whether a caption
 * would show nothing. Utf8ToUtf16 decodes and checks each sequence itself, then hands each
 * complete code point to AppendUtf16. Utf16ToUtf8 joins surrogate pairs and hands each code point
 * to AppendUtf8. The two helpers only encode, and they assume the value they get is valid.
 * ShowsNothing first decodes its UTF-8 input to UTF-16, then judges it unit by unit.
 */
#include "core/KelUnicode.h"

#include <cstdint>

namespace {

constexpr char16_t Replacement = 0xFFFD;

// Values from 0x10000 up are split into a surrogate pair. For example, U+1F600 less 0x10000 is
// 0xF600: its top ten bits, 0x3D, give 0xD83D, and its low ten bits, 0x200, give 0xDE00.
void AppendUtf16(std::u16string& out, uint32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

// Picks one to four bytes by the size of the value. The lead byte's high bits carry the length,
// and each continuation byte carries six bits under 10xxxxxx.
void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Each input byte yields at most one UTF-16 unit, except a four-byte sequence, which yields
    // two, so the byte count is always enough room.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = static_cast<uint8_t>(text[i++]);
        if (lead < 0x80) {
            out.push_back(lead);
            continue;
        }
        // Length and the allowed range of the second byte, which is what
        // excludes overlong forms, surrogates and values above U+10FFFF.
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            out.push_back(Replacement);
            continue;
        }
        // Keeps the lead byte's payload bits: the mask is 0x1F for two bytes, 0x0F for three and
        // 0x07 for four. For E2 82 AC the value goes 0x02, then 0x82, then 0x20AC.
        uint32_t codePoint = lead & (0xFF >> (length + 1));
        bool complete = true;
        for (size_t k = 1; k < length; ++k) {
            // Past the end, a zero takes the byte's place; it is below every allowed range, so a
            // truncated sequence ends as incomplete.
            const uint8_t next = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
            // A rejected byte is not consumed: it is read again as the lead of the next sequence.
            if (next < low || next > high) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
            ++i;
            // Only the second byte has the narrowed range; later bytes accept any continuation
            // value.
            low = 0x80;
            high = 0xBF;
        }
        if (complete)
            AppendUtf16(out, codePoint);
        else
            out.push_back(Replacement);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t unit = text[i];
        if (unit < 0xD800 || unit > 0xDFFF) {
            AppendUtf8(out, unit);
        } else if (unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            // For 0xD83D followed by 0xDE00: 0x10000 + (0x3D << 10) + 0x200 gives U+1F600, and the
            // low unit is skipped.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            // A low surrogate with no high one before it, or a high one not followed by a low one,
            // is replaced on its own; the unit after it is examined normally.
            AppendUtf8(out, Replacement);
        }
    }
    return out;
}

namespace {

bool IsInvisible(char16_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x034F || c == 0x061C ||
           c == 0x115F || c == 0x1160 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 || c == 0xFEFF || c == 0xFFA0;
}

} // namespace

bool ShowsNothing(std::string_view text) {
    const std::u16string characters = Utf8ToUtf16(text);
    // Works on UTF-16 units, so a character above U+FFFF arrives as surrogates, which IsInvisible
    // never matches, and it counts as shown. Empty text returns true.
    for (size_t i = 0; i < characters.size(); ++i) {
        if (characters[i] == u'&') {
            // A doubled ampersand shows as one, so the caption shows something at once. A single
            // one, even at the very end, is skipped.
            if (i + 1 < characters.size() && characters[i + 1] == u'&')
                return false;
            continue;
        }
        if (!IsInvisible(characters[i]))
            return false;
    }
    return true;
}
