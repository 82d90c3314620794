#include "imaging/KelPixelMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr size_t HugePage = size_t{2} << 20;

// Blocks of a huge page or more are mapped in whole, aligned huge pages: a
// partial page at either end would be served in 4 KiB pages, and on some
// virtual machines each of those faults costs tens of microseconds.
size_t MappedSize(size_t size) {
    return size < HugePage ? size : (size + HugePage - 1) / HugePage * HugePage;
}

void* MapHugeAligned(size_t mapped) {
    if (mapped > SIZE_MAX - HugePage)
        return nullptr;
    void* raw = mmap(nullptr, mapped + HugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<uint8_t*>(raw);
    auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(start) + HugePage - 1) /
                                               HugePage * HugePage);
    const size_t head = static_cast<size_t>(aligned - start);
    if (head != 0)
        munmap(start, head);
    if (head != HugePage)
        munmap(aligned + mapped, HugePage - head);
    madvise(aligned, mapped, MADV_HUGEPAGE); // advisory: ignore failure
    return aligned;
}

} // namespace

void* AllocatePixelMemory(size_t size) {
    if (size == 0 || size > SIZE_MAX - HugePage)
        return nullptr;
    const size_t mapped = MappedSize(size);
    if (mapped >= HugePage)
        return MapHugeAligned(mapped);
    void* memory =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void FreePixelMemory(void* memory, size_t size) {
    if (memory != nullptr && size != 0)
        munmap(memory, MappedSize(size));
}
