// Seekable byte streams: the settings file reads lazily from one and writes
// into one.
#pragma once

#include <cstddef>
#include <cstdint>

class TKelStream {
public:
    TKelStream() = default;
    TKelStream(const TKelStream&) = delete;
    TKelStream& operator=(const TKelStream&) = delete;
    virtual ~TKelStream() = default;

    // Both return the number of bytes done and advance Position by it; fewer
    // than count means the end of the data or a failure.
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t count) = 0;
    // Positions beyond the end are allowed: reads there give nothing and a
    // write there first fills the gap with zeros. False when the stream
    // cannot represent the position.
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Position() const = 0;
    virtual uint64_t Size() const = 0;
};
