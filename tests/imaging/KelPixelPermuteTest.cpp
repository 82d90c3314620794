/*
 * Compares the quarter-turn and mirror kernels with a direct per-pixel reference on BGR24 images.
 * Sources are filled with random bytes and placed at non-zero bounds, and targets are pre-filled
 * with a marker. Whole buffers are compared, row padding included, so a kernel that writes outside
 * its pixels or changes the source fails. The size sweep runs with one, two and three permute
 * threads. The other tests check a 2 x 2 case by hand and the inputs that must be refused.
 */
#include "imaging/KelPixelPermute.h"

#include "imaging/KelPixelBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Source with noise in every byte, padding included, placed away from (0, 0)
// so that kernels must not assume zero-based bounds.
void MakeSource(TKelPixelBuffer& image, int32_t width, int32_t height, uint32_t seed) {
    ASSERT_TRUE(image.SetFormat(PF_BGR24, Rect(5, -3, 5 + width, -3 + height)));
    std::mt19937 random(seed);
    // Stride * Height also covers the padding bytes at the end of each row.
    const size_t size = static_cast<size_t>(image.Stride) * static_cast<size_t>(image.Height);
    for (size_t i = 0; i < size; ++i)
        image.Bits[i] = static_cast<uint8_t>(random());
}

// Target pre-filled with a marker so that writes into the row padding show.
void MakeTarget(TKelPixelBuffer& image, int32_t width, int32_t height) {
    ASSERT_TRUE(image.SetFormat(PF_BGR24, Rect(-2, 9, -2 + width, 9 + height)));
    std::memset(image.Bits, 0xA5, static_cast<size_t>(image.Stride) * image.Height);
}

std::vector<uint8_t> Memory(const TKelPixels& image) {
    // Copies every byte of the buffer, row padding included, so comparing two of these also
    // compares the padding.
    return std::vector<uint8_t>(image.Bits,
                                image.Bits + static_cast<ptrdiff_t>(image.Stride) * image.Height);
}

// The first three values double as the quarter-turn count passed to TurnPixels.
enum class TOperation { Anticlockwise = 1, HalfTurn = 2, Clockwise = 3, MirrorH, MirrorV };

// The plain per-pixel definition, in image-relative coordinates.
void Reference(const TKelPixels& source, TKelPixels& target, TOperation operation) {
    // Target pixel (x, y) reads source pixel (sx, sy). Only three bytes are copied per pixel, so
    // the expected target keeps the marker in its padding.
    const int32_t w = source.Width, h = source.Height;
    for (int32_t y = 0; y < target.Height; ++y)
        for (int32_t x = 0; x < target.Width; ++x) {
            int32_t sx = x, sy = y;
            switch (operation) {
            case TOperation::Anticlockwise:
                // With w = 2, target (0, 0) reads source (1, 0), so the last source column becomes
                // the first target row.
                sx = w - 1 - y;
                sy = x;
                break;
            case TOperation::HalfTurn:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case TOperation::Clockwise:
                // The last source row becomes the first target column.
                sx = y;
                sy = h - 1 - x;
                break;
            case TOperation::MirrorH:
                sx = w - 1 - x;
                break;
            case TOperation::MirrorV:
                sy = h - 1 - y;
                break;
            }
            std::memcpy(target.PixelAddress(target.Left + x, target.Top + y),
                        source.PixelAddress(source.Left + sx, source.Top + sy), 3);
        }
}

bool Permute(const TKelPixels& source, TKelPixels& target, TOperation operation) {
    switch (operation) {
    case TOperation::MirrorH:
        return MirrorPixelsHorizontal(source, target);
    case TOperation::MirrorV:
        return MirrorPixelsVertical(source, target);
    default:
        return TurnPixels(source, target, static_cast<int>(operation));
    }
}

// Quarter turns swap width and height, so the target has to be sized to match.
bool Exchanges(TOperation operation) {
    return operation == TOperation::Anticlockwise || operation == TOperation::Clockwise;
}

struct TSize {
    int32_t Width, Height;
};

class KelPixelPermuteSizes : public testing::TestWithParam<int> {
protected:
    // Each test changes the global thread count, and setting it back to 2 keeps later tests
    // independent of the parameter.
    void TearDown() override { SetPixelPermuteThreads(2); }
};

// Odd sizes around the 8-pixel blocks and the 64 x 256 tiles, thin strips,
// and one image large enough to be split between threads.
TEST_P(KelPixelPermuteSizes, MatchesPerPixelDefinition) {
    SetPixelPermuteThreads(GetParam());
    const TSize sizes[] = {{1, 1},   {1, 37},    {37, 1},    {2, 3},     {7, 9},
                           {8, 8},   {9, 7},     {15, 17},   {16, 16},   {17, 33},
                           {63, 65}, {64, 64},   {65, 63},   {71, 129},  {200, 3},
                           {3, 200}, {255, 257}, {256, 256}, {257, 129}, {1031, 1027}};
    const TOperation operations[] = {TOperation::Anticlockwise, TOperation::HalfTurn,
                                     TOperation::Clockwise, TOperation::MirrorH,
                                     TOperation::MirrorV};
    // A new seed for each case gives each image different noise.
    uint32_t seed = 1;
    for (const TSize& size : sizes)
        for (TOperation operation : operations) {
            SCOPED_TRACE(testing::Message() << size.Width << "x" << size.Height << " operation "
                                            << static_cast<int>(operation));
            TKelPixelBuffer source, fast, expected;
            MakeSource(source, size.Width, size.Height, seed++);
            const int32_t w = Exchanges(operation) ? size.Height : size.Width;
            const int32_t h = Exchanges(operation) ? size.Width : size.Height;
            MakeTarget(fast, w, h);
            MakeTarget(expected, w, h);
            const std::vector<uint8_t> before = Memory(source);
            ASSERT_TRUE(Permute(source, fast, operation));
            Reference(source, expected, operation);
            EXPECT_TRUE(Memory(fast) == Memory(expected));
            // The source must come through unchanged.
            EXPECT_TRUE(Memory(source) == before);
        }
}

INSTANTIATE_TEST_SUITE_P(Threads, KelPixelPermuteSizes, testing::Values(1, 2, 3));

TEST(KelPixelPermute, TinyImageInline) {
    // 2 x 2: pixels a b / c d, one byte value per pixel in every channel.
    TKelPixelBuffer source, target;
    ASSERT_TRUE(source.SetFormat(PF_BGR24, Rect(0, 0, 2, 2)));
    const uint8_t values[2][2] = {{'a', 'b'}, {'c', 'd'}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            std::memset(source.PixelAddress(x, y), values[y][x], 3);
    ASSERT_TRUE(target.SetFormat(PF_BGR24, Rect(0, 0, 2, 2)));
    auto Corners = [&] {
        return std::string{static_cast<char>(*target.PixelAddress(0, 0)),
                           static_cast<char>(*target.PixelAddress(1, 0)),
                           static_cast<char>(*target.PixelAddress(0, 1)),
                           static_cast<char>(*target.PixelAddress(1, 1))};
    };
    ASSERT_TRUE(TurnPixels(source, target, 1));
    // Target (0, 0) reads source (1, 0), (1, 0) reads (1, 1), (0, 1) reads (0, 0), and (1, 1)
    // reads (0, 1).
    EXPECT_EQ(Corners(), "bdac");
    ASSERT_TRUE(TurnPixels(source, target, 2));
    EXPECT_EQ(Corners(), "dcba");
    ASSERT_TRUE(TurnPixels(source, target, 3));
    EXPECT_EQ(Corners(), "cadb");
    ASSERT_TRUE(MirrorPixelsHorizontal(source, target));
    EXPECT_EQ(Corners(), "badc");
    ASSERT_TRUE(MirrorPixelsVertical(source, target));
    EXPECT_EQ(Corners(), "cdab");
}

TEST(KelPixelPermute, RefusesWhatDoesNotFit) {
    TKelPixelBuffer source, target, gray;
    ASSERT_TRUE(source.SetFormat(PF_BGR24, Rect(0, 0, 3, 2)));
    ASSERT_TRUE(target.SetFormat(PF_BGR24, Rect(0, 0, 3, 2)));
    ASSERT_TRUE(gray.SetFormat(0x1011, Rect(0, 0, 3, 2)));
    std::memset(source.Bits, 7, static_cast<size_t>(source.Stride) * 2);

    // A quarter turn of 3 x 2 needs a 2 x 3 target, and turn counts of 0 and 4 are refused as
    // well.
    EXPECT_FALSE(TurnPixels(source, target, 1)); // needs 2 x 3
    EXPECT_FALSE(TurnPixels(source, target, 0));
    EXPECT_FALSE(TurnPixels(source, target, 4));
    // A source or target with another format code is refused, even one with the same pixel size.
    EXPECT_FALSE(MirrorPixelsHorizontal(gray, target));
    EXPECT_FALSE(MirrorPixelsVertical(source, gray));
    TKelPixelBuffer otherOrder; // also three bytes per pixel, another code
    ASSERT_TRUE(otherOrder.SetFormat(0x0003, Rect(0, 0, 3, 2)));
    EXPECT_FALSE(MirrorPixelsHorizontal(otherOrder, target));
    // The refused calls must not write anything, so the target is still all zero from its
    // allocation.
    for (int i = 0; i < target.Stride * 2; ++i)
        EXPECT_EQ(target.Bits[i], 0) << i;

    TKelPixelBuffer empty, emptyTarget;
    ASSERT_TRUE(empty.SetFormat(PF_BGR24, Rect(0, 0, 0, 4)));
    ASSERT_TRUE(emptyTarget.SetFormat(PF_BGR24, Rect(0, 0, 4, 0)));
    // An empty image turned into an empty target of swapped size still succeeds.
    EXPECT_TRUE(TurnPixels(empty, emptyTarget, 3));
}

} // namespace
