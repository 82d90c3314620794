// A JPEG file's segments as the tests handle them: a comment put in, and
// the coded picture told apart from the markers a writer adds before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// jpeg with a COM segment holding text right after its start marker.
inline std::vector<uint8_t> WithComment(const std::vector<uint8_t>& jpeg, const std::string& text) {
    const size_t length = text.size() + 2;
    std::string segment = "\xFF\xFE";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += text;
    std::vector<uint8_t> result = jpeg;
    result.insert(result.begin() + 2, segment.begin(), segment.end());
    return result;
}

// The bytes from the first quantization table on: tables, frame and scans,
// without the JFIF header, metadata and comments written before them.
inline std::vector<uint8_t> CodedPicture(const std::vector<uint8_t>& jpeg) {
    size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xDB)
        pos += 2 + (size_t{jpeg[pos + 2]} << 8 | jpeg[pos + 3]);
    return pos < jpeg.size()
               ? std::vector<uint8_t>(jpeg.begin() + static_cast<ptrdiff_t>(pos), jpeg.end())
               : std::vector<uint8_t>{};
}
