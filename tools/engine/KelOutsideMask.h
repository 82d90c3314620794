// Which output pixels of an any-angle rendering lie outside the turned
// source: one bit per pixel, column after column, read as mask[x][y].
#pragma once

#include "core/KelTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TKelOutsideMask {
public:
    class TColumn {
    public:
        bool operator[](int y) const { return (Words[y >> 6] >> (y & 63)) & 1; }

    private:
        friend class TKelOutsideMask;
        explicit TColumn(const uint64_t* words) : Words(words) {}
        const uint64_t* Words;
    };

    // width x height pixels, none outside. False (and an empty mask) when
    // memory is refused. The memory is kept for the next, slightly larger
    // rendering: fresh pages cost more than clearing them.
    bool SetSize(int width, int height);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    TColumn operator[](int x) const { return TColumn(ColumnWords(x)); }
    void Set(int x, int y, bool outside);
    // Bit y % 64 of word y / 64 is row y; bits past the height stay clear.
    uint64_t* ColumnWords(int x) { return Words.get() + static_cast<size_t>(x) * WordsPerColumn; }
    const uint64_t* ColumnWords(int x) const {
        return Words.get() + static_cast<size_t>(x) * WordsPerColumn;
    }
    int ColumnWordCount() const { return WordsPerColumn; }

    // Whether any pixel of strip (clipped to the mask) is outside.
    bool AnyOutside(const TRect& strip) const;

private:
    std::unique_ptr<uint64_t[]> Words;
    size_t Capacity = 0;
    int FWidth = 0;
    int FHeight = 0;
    int WordsPerColumn = 0;
};
