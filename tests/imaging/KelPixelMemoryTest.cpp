/*
 * Tests the pixel memory allocator. Fresh blocks read as zero, and large blocks are aligned to 2
 * MiB. Freed large blocks are cached and handed out again zeroed, and impossible sizes are
 * refused. The cache is shared between tests, so each cache test empties it with
 * ReleaseCachedPixelMemory before and after measuring CachedPixelMemory.
 */
#include "imaging/KelPixelMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(KelPixelMemory, FreshMemoryIsZeroAndWritable) {
    const size_t huge = size_t{2} << 20;
    // The sizes straddle one page and the 2 MiB boundary, plus a size of several blocks that is
    // not a round number.
    for (size_t size : {size_t{1}, size_t{4097}, huge - 1, huge, huge + 1, 5 * huge + 12345}) {
        SCOPED_TRACE(size);
        auto* memory = static_cast<uint8_t*>(AllocatePixelMemory(size));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory[0], 0);
        EXPECT_EQ(memory[size / 2], 0);
        EXPECT_EQ(memory[size - 1], 0);
        // Writing both ends checks that the whole requested range can be used.
        memory[0] = memory[size - 1] = 0xFF;
        // Large blocks start on a huge-page boundary so no 4 KiB head remains.
        if (size >= huge) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % huge, 0u);
        }
        FreePixelMemory(memory, size);
    }
}

// A released large block serves the next, slightly larger picture, zeroed
// again; one more than twice as large as the request is left alone.
TEST(KelPixelMemory, ReleasedLargeBlockIsReusedZeroed) {
    ReleaseCachedPixelMemory();
    const size_t size = size_t{60} << 20;
    auto* first = static_cast<uint8_t*>(AllocatePixelMemory(size));
    ASSERT_NE(first, nullptr);
    // Filling the block with a marker lets the later reads show whether reuse zeroes it.
    std::memset(first, 0xA5, size);
    FreePixelMemory(first, size);
    EXPECT_GE(CachedPixelMemory(), size);

    // At a third of the cached size this request must get its own block, which leaves the cached
    // block for the next request.
    void* small = AllocatePixelMemory(size / 3);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small, first);
    const size_t larger = size + size / 50;
    auto* second = static_cast<uint8_t*>(AllocatePixelMemory(larger));
    ASSERT_EQ(second, first);
    EXPECT_EQ(CachedPixelMemory(), 0u);
    FreePixelMemory(small, size / 3);
    // An odd step reads a different offset in each page of the reused block.
    for (size_t i = 0; i < larger; i += 4093)
        ASSERT_EQ(second[i], 0) << i;
    EXPECT_EQ(second[larger - 1], 0);
    FreePixelMemory(second, larger);
    ReleaseCachedPixelMemory();
    EXPECT_EQ(CachedPixelMemory(), 0u);
}

TEST(KelPixelMemory, KeepsAtMostTwoReleasedBlocks) {
    ReleaseCachedPixelMemory();
    const size_t size = size_t{8} << 20;
    std::vector<void*> blocks;
    for (int i = 0; i < 3; ++i)
        blocks.push_back(AllocatePixelMemory(size));
    for (void* block : blocks)
        ASSERT_NE(block, nullptr);
    FreePixelMemory(blocks[0], size);
    const size_t one = CachedPixelMemory();
    EXPECT_GE(one, size);
    FreePixelMemory(blocks[1], size);
    FreePixelMemory(blocks[2], size);
    // The third freed block is not cached: the total stays at two blocks of the size measured
    // after the first free.
    EXPECT_EQ(CachedPixelMemory(), 2 * one);
    ReleaseCachedPixelMemory();
    EXPECT_EQ(CachedPixelMemory(), 0u);
}

TEST(KelPixelMemory, RefusesEmptyAndImpossibleSizes) {
    EXPECT_EQ(AllocatePixelMemory(0), nullptr);
    EXPECT_EQ(AllocatePixelMemory(SIZE_MAX), nullptr);
    EXPECT_EQ(AllocatePixelMemory(SIZE_MAX - (size_t{3} << 20)), nullptr);
}

} // namespace
