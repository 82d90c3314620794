/*
 * Reads and writes at a position over a byte vector that grows on writes. Seek accepts any
 * position, and a read at or past the end yields nothing.
 */
#include "core/KelMemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

size_t TKelMemoryStream::Read(void* buffer, size_t count) {
    if (count == 0 || Pos >= Data.size())
        return 0;
    const size_t done = std::min<uint64_t>(count, Data.size() - Pos);
    std::memcpy(buffer, Data.data() + Pos, done);
    Pos += done;
    return done;
}

size_t TKelMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0)
        return 0;
    // Refuses a write whose end would pass the vector's limit. A write past the end zero-fills the
    // gap when resizing.
    if (Pos > Data.max_size() || count > Data.max_size() - Pos)
        return 0;
    const size_t end = static_cast<size_t>(Pos) + count;
    if (end > Data.size()) {
        try {
            Data.resize(end);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    std::memcpy(Data.data() + Pos, buffer, count);
    Pos = end;
    return count;
}
