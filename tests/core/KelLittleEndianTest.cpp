/*
 * Tests the little-endian helpers that read and write 16- and 32-bit integers through unaligned
 * byte pointers, including signed and unsigned round trips at their limits.
 */
#include "core/KelLittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(KelLittleEndian, ReadsTheLowByteFirst) {
    // One byte past a word boundary: the fields of a bitmap header are not aligned.
    const std::array<uint8_t, 6> bytes{0xAA, 0x78, 0x56, 0x34, 0x12, 0xBB};
    // From offset 1, the bytes 78 56 34 12 read low byte first give 0x12345678; the 16-bit read
    // takes only the first two of them.
    EXPECT_EQ(GetUint32LE(bytes.data() + 1), 0x12345678u);
    EXPECT_EQ(GetInt32LE(bytes.data() + 1), 0x12345678);
    EXPECT_EQ(GetUint16LE(bytes.data() + 1), 0x5678u);
}

TEST(KelLittleEndian, KeepsTheSignAndTheTopBit) {
    struct Case {
        std::array<uint8_t, 4> Bytes;
        uint32_t Unsigned;
        int32_t Signed;
    };
    const Case cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, -1},
        {{0x00, 0x00, 0x00, 0x80}, 0x80000000u, INT32_MIN},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFFu, INT32_MAX},
        {{0x00, 0x00, 0x00, 0x00}, 0u, 0},
    };
    // Each pattern is read both ways and written back both ways, so the signed and unsigned forms
    // must agree byte for byte.
    for (const Case& test : cases) {
        EXPECT_EQ(GetUint32LE(test.Bytes.data()), test.Unsigned);
        EXPECT_EQ(GetInt32LE(test.Bytes.data()), test.Signed);
        std::array<uint8_t, 4> written{};
        PutInt32LE(written.data(), test.Signed);
        EXPECT_EQ(written, test.Bytes);
        written = {};
        PutUint32LE(written.data(), test.Unsigned);
        EXPECT_EQ(written, test.Bytes);
    }
    // A high second byte must not sign-extend, so 01 FF reads as 0xFF01.
    const std::array<uint8_t, 2> high{0x01, 0xFF};
    EXPECT_EQ(GetUint16LE(high.data()), 0xFF01u);
}

} // namespace
