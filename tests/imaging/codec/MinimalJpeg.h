// A grey JPEG in the fewest bits the format allows: one-code Huffman tables,
// so every 8 x 8 block is the two bits "00" (sequential) or one bit "0" (the
// DC scan of a progressive file), and the file is barely larger than that.
#pragma once

#include <cstdint>
#include <vector>

struct TMinimalJpeg {
    int Width = 0;
    int Height = 0;
    bool Progressive = false;
    // Entropy-coded bytes relative to what the picture needs (negative:
    // fewer), and whether the end marker follows them.
    long DataDifference = 0;
    bool EndMarker = true;

    // Entropy-coded bytes the whole picture needs.
    size_t NeededBytes() const {
        const size_t blocks = size_t((Width + 7) / 8) * size_t((Height + 7) / 8);
        return (blocks * (Progressive ? 1 : 2) + 7) / 8;
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> jpeg{0xFF, 0xD8};
        const auto segment = [&](uint8_t marker, const std::vector<uint8_t>& body) {
            const size_t length = body.size() + 2;
            jpeg.insert(jpeg.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
            jpeg.insert(jpeg.end(), body.begin(), body.end());
        };
        std::vector<uint8_t> quantization(65, 1);
        quantization[0] = 0;
        segment(0xDB, quantization);
        segment(Progressive ? 0xC2 : 0xC0, {8, uint8_t(Height >> 8), uint8_t(Height),
                                            uint8_t(Width >> 8), uint8_t(Width), 1, 1, 0x11, 0});
        // One code of one bit: symbol 0 (DC difference 0, or end of block).
        // Class and number, the count of codes of each length 1..16, the symbol.
        std::vector<uint8_t> table{0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        segment(0xC4, table);
        if (!Progressive) {
            table[0] = 0x10;
            segment(0xC4, table);
        }
        segment(0xDA, {1, 1, 0x00, 0, uint8_t(Progressive ? 0 : 63), 0});
        jpeg.resize(jpeg.size() + size_t(long(NeededBytes()) + DataDifference), 0);
        if (EndMarker)
            jpeg.insert(jpeg.end(), {0xFF, 0xD9});
        return jpeg;
    }
};
