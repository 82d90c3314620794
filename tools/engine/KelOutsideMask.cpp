/*
 * Keeps one bit per output pixel in 64-bit words, each column padded to whole words so that its
 * bits lie together. SetSize must come first: it clears every word and reuses the buffer when it
 * is large enough. Set and AnyOutside find column x at x times the words per column.
 */
#include "tools/engine/KelOutsideMask.h"

#include <algorithm>
#include <new>

bool TKelOutsideMask::SetSize(int width, int height) {
    FWidth = FHeight = WordsPerColumn = 0;
    // A zero side gives an empty mask and true; a negative side gives false.
    if (width <= 0 || height <= 0)
        return width >= 0 && height >= 0;
    // Height 100 gives 2 words per column, and bits 100 to 127 stay clear.
    const int perColumn = (height + 63) / 64;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(perColumn);
    if (count > Capacity) {
        Words.reset();
        Capacity = 0;
        // An eighth more, for the next step of a straightening.
        const size_t reserve = count + count / 8;
        Words.reset(new (std::nothrow) uint64_t[reserve]);
        if (!Words)
            return false;
        Capacity = reserve;
    }
    std::fill_n(Words.get(), count, uint64_t{0});
    FWidth = width;
    FHeight = height;
    WordsPerColumn = perColumn;
    return true;
}

void TKelOutsideMask::Set(int x, int y, bool outside) {
    uint64_t& word = ColumnWords(x)[y >> 6];
    const uint64_t bit = uint64_t{1} << (y & 63);
    word = outside ? word | bit : word & ~bit;
}

bool TKelOutsideMask::AnyOutside(const TRect& strip) const {
    TRect r;
    if (!IntersectRect(r, strip, Rect(0, 0, FWidth, FHeight)))
        return false;
    for (int x = r.Left; x < r.Right; ++x) {
        // Whole words of the column at a time.
        const uint64_t* words = ColumnWords(x);
        for (int y = r.Top; y < r.Bottom;) {
            const int bit = y & 63;
            const int count = std::min(64 - bit, r.Bottom - y);
            // For y = 70 and Bottom = 75: bit 6, count 5, field 0b11111 << 6 in word 1. Count is
            // 64 only when bit is 0, and shifting by 64 is not defined.
            const uint64_t field = count == 64 ? ~uint64_t{0} : ((uint64_t{1} << count) - 1) << bit;
            if ((words[y >> 6] & field) != 0)
                return true;
            y += count;
        }
    }
    return false;
}
