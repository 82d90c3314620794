#include "imaging/KelPixelMemory.h"

#include <sys/mman.h>

namespace {
constexpr size_t HugePageThreshold = size_t{2} << 20;
}

void* AllocatePixelMemory(size_t size) {
    if (size == 0)
        return nullptr;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    if (size >= HugePageThreshold)
        madvise(memory, size, MADV_HUGEPAGE); // advisory: ignore failure
    return memory;
}

void FreePixelMemory(void* memory, size_t size) {
    if (memory != nullptr && size != 0)
        munmap(memory, size);
}
