#include "imaging/KelPixelMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr size_t HugePage = size_t{2} << 20;
constexpr size_t CachedBlocks = 2;
// Address space of the kept blocks at most.
constexpr size_t CacheLimit = size_t{1} << 30;

// Blocks of a huge page or more are mapped in whole, aligned huge pages: a
// partial page at either end would be served in 4 KiB pages, and on some
// virtual machines each of those faults costs tens of microseconds.
size_t MappedSize(size_t size) {
    return size < HugePage ? size : (size + HugePage - 1) / HugePage * HugePage;
}

// Half as much address space again as asked for: a straightening session's
// pictures grow with the angle (by a third at 10 degrees), and they all fit
// a released block then. Pages never touched cost no memory.
size_t ReservedSize(size_t size) {
    return MappedSize(size + size / 2);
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

struct TBlock {
    void* Memory;
    size_t Mapped;
    // Bytes from the start that may have been written.
    size_t Touched;
};

// The large blocks in use with their mapped sizes, and the released ones
// kept for reuse, newest last. Blocks are released from any thread (history
// lets go of pictures on its background worker), and they are cleared there,
// so that taking one is free.
class TLargeBlocks {
public:
    TLargeBlocks() { Kept.reserve(CachedBlocks + 1); }

    void* Take(size_t size) {
        {
            const std::lock_guard lock(Mutex);
            // The smallest kept block that fits and is not more than three
            // times the size, so a small picture does not pin a large block.
            auto best = Kept.end();
            for (auto it = Kept.begin(); it != Kept.end(); ++it)
                if (it->Mapped >= size && it->Mapped / 3 <= size &&
                    (best == Kept.end() || it->Mapped < best->Mapped))
                    best = it;
            if (best != Kept.end()) {
                TBlock block = *best;
                block.Touched = std::max(block.Touched, size);
                if (!Remember(block))
                    return nullptr;
                KeptBytes -= block.Mapped;
                Kept.erase(best);
                return block.Memory;
            }
        }
        const size_t mapped = ReservedSize(size);
        const TBlock block{MapHugeAligned(mapped), mapped, size};
        if (block.Memory == nullptr)
            return nullptr;
        const std::lock_guard lock(Mutex);
        if (!Remember(block)) {
            munmap(block.Memory, block.Mapped);
            return nullptr;
        }
        return block.Memory;
    }

    void Give(void* memory, size_t size) {
        TBlock block{memory, MappedSize(size), 0};
        {
            const std::lock_guard lock(Mutex);
            const auto it = std::find_if(InUse.begin(), InUse.end(),
                                         [memory](const TBlock& b) { return b.Memory == memory; });
            if (it != InUse.end()) {
                block = *it;
                *it = InUse.back();
                InUse.pop_back();
            }
        }
        if (block.Touched == 0 || block.Mapped > CacheLimit) {
            munmap(block.Memory, block.Mapped);
            return;
        }
        std::memset(block.Memory, 0, block.Touched);
        std::array<TBlock, CachedBlocks + 1> evicted{};
        size_t evictedCount = 0;
        {
            const std::lock_guard lock(Mutex);
            Kept.push_back(block);
            KeptBytes += block.Mapped;
            while (Kept.size() > CachedBlocks || KeptBytes > CacheLimit) {
                evicted[evictedCount++] = Kept.front();
                KeptBytes -= Kept.front().Mapped;
                Kept.erase(Kept.begin());
            }
        }
        for (size_t i = 0; i < evictedCount; ++i)
            munmap(evicted[i].Memory, evicted[i].Mapped);
    }

    size_t Cached() {
        const std::lock_guard lock(Mutex);
        return KeptBytes;
    }

    void Release() {
        std::array<TBlock, CachedBlocks + 1> unmap{};
        size_t count = 0;
        {
            const std::lock_guard lock(Mutex);
            for (const TBlock& block : Kept)
                unmap[count++] = block;
            Kept.clear();
            KeptBytes = 0;
        }
        for (size_t i = 0; i < count; ++i)
            munmap(unmap[i].Memory, unmap[i].Mapped);
    }

private:
    // Called with Mutex held.
    bool Remember(const TBlock& block) {
        try {
            InUse.push_back(block);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    std::mutex Mutex;
    std::vector<TBlock> InUse;
    std::vector<TBlock> Kept;
    size_t KeptBytes = 0;
};

// Never destroyed: pictures are released during static destruction too.
TLargeBlocks& LargeBlocks() {
    static auto* blocks = new TLargeBlocks;
    return *blocks;
}

} // namespace

void* AllocatePixelMemory(size_t size) {
    if (size == 0 || size > (SIZE_MAX - 2 * HugePage) / 3 * 2)
        return nullptr;
    if (size >= HugePage)
        return LargeBlocks().Take(size);
    void* memory =
        mmap(nullptr, MappedSize(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void FreePixelMemory(void* memory, size_t size) {
    if (memory == nullptr || size == 0)
        return;
    if (size >= HugePage)
        LargeBlocks().Give(memory, size);
    else
        munmap(memory, MappedSize(size));
}

size_t CachedPixelMemory() {
    return LargeBlocks().Cached();
}

void ReleaseCachedPixelMemory() {
    LargeBlocks().Release();
}
