#include "imaging/KelPixelMemory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(KelPixelMemory, FreshMemoryIsZeroAndWritable) {
    const size_t huge = size_t{2} << 20;
    for (size_t size : {size_t{1}, size_t{4097}, huge - 1, huge, huge + 1, 5 * huge + 12345}) {
        SCOPED_TRACE(size);
        auto* memory = static_cast<uint8_t*>(AllocatePixelMemory(size));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory[0], 0);
        EXPECT_EQ(memory[size / 2], 0);
        EXPECT_EQ(memory[size - 1], 0);
        memory[0] = memory[size - 1] = 0xFF;
        // Large blocks start on a huge-page boundary so no 4 KiB head remains.
        if (size >= huge) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % huge, 0u);
        }
        FreePixelMemory(memory, size);
    }
}

TEST(KelPixelMemory, RefusesEmptyAndImpossibleSizes) {
    EXPECT_EQ(AllocatePixelMemory(0), nullptr);
    EXPECT_EQ(AllocatePixelMemory(SIZE_MAX), nullptr);
    EXPECT_EQ(AllocatePixelMemory(SIZE_MAX - (size_t{3} << 20)), nullptr);
}

} // namespace
