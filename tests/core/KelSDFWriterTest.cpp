/*
 * Tests the SDF writer by comparing its output, byte for byte, with expected files, and checks how
 * it handles an owned stream, a missing stream and a failing one. Written runs a lambda against a
 * writer on a fresh memory stream, requires Good afterwards and returns the bytes. Each case
 * therefore states only what it writes and what should come out.
 */
#include "core/KelSDFWriter.h"
#include "core/KelFileStream.h"
#include "core/KelMemoryStream.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// {7AF6D7FF-618B-41D9-882E-419D500DF28B}
constexpr TGuid MainWindowGuid{
    0x7AF6D7FF, 0x618B, 0x41D9, {0x88, 0x2E, 0x41, 0x9D, 0x50, 0x0D, 0xF2, 0x8B}};

// Fails the calling test when any write cleared Good, and returns the bytes either way.
Bytes Written(const std::function<void(TKelSDFWriter&)>& write) {
    TKelMemoryStream stream;
    TKelSDFWriter writer(stream);
    write(writer);
    EXPECT_TRUE(writer.Good());
    return stream.Bytes();
}

TEST(KelSDFWriter, MainWindowSectionByteForByte) {
    std::array<uint8_t, 44> placement;
    std::iota(placement.begin(), placement.end(), uint8_t{0});
    // The same byte sequence serves as input to the reader test, so the format is fixed from both
    // sides.
    const Bytes bytes = Written([&](TKelSDFWriter& w) {
        w.WriteGuidNode(1, MainWindowGuid);
        w.WriteBuffer(2, placement.data(), placement.size());
        w.WriteInteger(1, 1033);
        w.EndNode();
    });

    Bytes expected{0xD5, 0x01, 0x0D, 0x10, 0xFF, 0xD7, 0xF6, 0x7A, 0x8B, 0x61, 0xD9, 0x41,
                   0x88, 0x2E, 0x41, 0x9D, 0x50, 0x0D, 0xF2, 0x8B, 0x55, 0x02, 0x0E, 0x2C};
    expected.insert(expected.end(), placement.begin(), placement.end());
    expected.insert(expected.end(), {0x55, 0x01, 0x05, 0x04, 0x09, 0x04, 0x00, 0x00, 0x00});
    EXPECT_EQ(bytes, expected);
}

TEST(KelSDFWriter, FieldsTakeTheirShortestLength) {
    const uint8_t one = 0xAB;
    const struct {
        const char* Name;
        std::function<void(TKelSDFWriter&)> Write;
        Bytes Expected;
    } cases[] = {
        {"id 0 has no id bytes",
         [](TKelSDFWriter& w) { w.WriteInteger(0, 0); },
         {0x45, 0x05, 0x04, 0x00, 0x00, 0x00, 0x00}},
        {"two-byte id",
         [](TKelSDFWriter& w) { w.WriteBoolean(300, true); },
         {0x65, 0x2C, 0x01, 0x01, 0x01, 0x01}},
        {"four-byte id",
         [](TKelSDFWriter& w) { w.WriteInteger(70000, -1); },
         {0x75, 0x70, 0x11, 0x01, 0x00, 0x05, 0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"false flag",
         [](TKelSDFWriter& w) { w.WriteBoolean(1, false); },
         {0x55, 0x01, 0x01, 0x01, 0x00}},
        {"empty text has no size and no data",
         [](TKelSDFWriter& w) { w.WriteWideString(1, u""); },
         {0x54, 0x01, 0x0C}},
        {"text as UTF-16LE",
         [](TKelSDFWriter& w) { w.WriteWideString(2, u"A\u20AC"); },
         {0x55, 0x02, 0x0C, 0x04, 0x41, 0x00, 0xAC, 0x20}},
        {"empty buffer",
         [](TKelSDFWriter& w) { w.WriteBuffer(1, nullptr, 0); },
         {0x54, 0x01, 0x0E}},
        {"one-byte buffer",
         [&](TKelSDFWriter& w) { w.WriteBuffer(1, &one, 1); },
         {0x55, 0x01, 0x0E, 0x01, 0xAB}},
        {"integer node",
         [](TKelSDFWriter& w) { w.WriteIntegerNode(0x100, 7); },
         {0xE5, 0x00, 0x01, 0x05, 0x04, 0x07, 0x00, 0x00, 0x00}},
        {"end", [](TKelSDFWriter& w) { w.EndNode(); }, {0x00}},
    };
    // Each case runs through Written on its own writer and stream, so no case affects another.
    for (const auto& c : cases)
        EXPECT_EQ(Written(c.Write), c.Expected) << c.Name;
}

TEST(KelSDFWriter, LongBufferTakesATwoByteSize) {
    const Bytes block(300, 0x5A);
    // 300 bytes are more than a one-byte size field can hold, so the header grows to five bytes.
    const Bytes bytes = Written([&](TKelSDFWriter& w) { w.WriteBuffer(1, block.data(), 300); });
    ASSERT_EQ(bytes.size(), 5u + 300u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{0x56, 0x01, 0x0E, 0x2C, 0x01}));
    EXPECT_EQ(Bytes(bytes.begin() + 5, bytes.end()), block);
}

TEST(KelSDFWriter, OwnedStreamIsKeptAndAbsentStreamWritesNothing) {
    // The writer owns the memory stream and Stream still reaches it; one integer takes 8 bytes.
    TKelSDFWriter owner(std::make_unique<TKelMemoryStream>());
    owner.WriteInteger(1, 5);
    ASSERT_NE(owner.Stream(), nullptr);
    EXPECT_EQ(owner.Stream()->Size(), 8u);

    // With no stream every write is dropped, and Good stays true.
    TKelSDFWriter none(nullptr);
    none.WriteGuidNode(1, MainWindowGuid);
    none.WriteWideString(1, u"x");
    none.EndNode();
    EXPECT_EQ(none.Stream(), nullptr);
    EXPECT_TRUE(none.Good());
}

TEST(KelSDFWriter, FailedWriteClearsGood) {
    // Writes to /dev/full fail for lack of space, so the first write must clear Good. Systems
    // without it skip the test.
    TKelFileStream full("/dev/full", TKelFileMode::Create);
    if (!full.IsOpen())
        GTEST_SKIP() << "no /dev/full on this system";
    TKelSDFWriter writer(full);
    EXPECT_TRUE(writer.Good());
    writer.WriteInteger(1, 1);
    EXPECT_FALSE(writer.Good());
}

TEST(KelSDFWriter, BlockTooLargeForTheSizeFieldIsRefused) {
    TKelMemoryStream stream;
    TKelSDFWriter writer(stream);
    const uint8_t byte = 0;
    // Refused before any byte is read, so the count may exceed the block.
    writer.WriteBuffer(1, &byte, size_t{1} << 32);
    EXPECT_FALSE(writer.Good());
    EXPECT_EQ(stream.Size(), 0u);
}

} // namespace
