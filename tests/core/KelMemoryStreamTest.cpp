/*
 * Tests an in-memory byte stream whose reads stop at the end, whose seeks may go past the end, and
 * whose writes overwrite, grow the buffer and zero-fill any gap.
 */
#include "core/KelMemoryStream.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(KelMemoryStream, ReadsWhatItHoldsAndStopsAtTheEnd) {
    TKelMemoryStream stream({1, 2, 3, 4, 5});
    std::array<uint8_t, 4> buffer{};
    EXPECT_EQ(stream.Read(buffer.data(), 3), 3u);
    EXPECT_EQ(buffer, (std::array<uint8_t, 4>{1, 2, 3, 0}));
    // A short read copies only what is left, 4 and 5, and leaves the rest of the buffer as it was.
    EXPECT_EQ(stream.Read(buffer.data(), 4), 2u);
    EXPECT_EQ(buffer, (std::array<uint8_t, 4>{4, 5, 3, 0}));
    EXPECT_EQ(stream.Position(), 5u);
    EXPECT_EQ(stream.Read(buffer.data(), 4), 0u);

    // A seek beyond the size succeeds without changing the size; reads there return 0.
    ASSERT_TRUE(stream.Seek(1'000'000));
    EXPECT_EQ(stream.Read(buffer.data(), 4), 0u);
    EXPECT_EQ(stream.Size(), 5u);
}

TEST(KelMemoryStream, WriteOverwritesGrowsAndFillsGapsWithZeros) {
    TKelMemoryStream stream({1, 2, 3});
    const std::array<uint8_t, 2> bytes{8, 9};
    ASSERT_TRUE(stream.Seek(2));
    EXPECT_EQ(stream.Write(bytes.data(), 2), 2u);
    EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{1, 2, 8, 9}));
    // Writing at 6 in a 4-byte stream zero-fills positions 4 and 5 before the new bytes.
    ASSERT_TRUE(stream.Seek(6));
    EXPECT_EQ(stream.Write(bytes.data(), 2), 2u);
    EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{1, 2, 8, 9, 0, 0, 8, 9}));
    EXPECT_EQ(stream.Position(), 8u);
}

TEST(KelMemoryStream, WriteThatCannotFitReportsNothingWritten) {
    TKelMemoryStream stream;
    const uint8_t byte = 7;
    // At UINT64_MAX a one-byte write cannot fit, so it returns 0 and leaves the stream empty
    // instead of growing it.
    ASSERT_TRUE(stream.Seek(UINT64_MAX));
    EXPECT_EQ(stream.Write(&byte, 1), 0u);
    EXPECT_EQ(stream.Size(), 0u);
}

} // namespace
