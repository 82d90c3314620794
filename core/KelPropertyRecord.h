// One property record: a 16-byte header and the value bytes right behind it,
// in a single allocation. Image metadata items travel in this shape to and
// from the codecs unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>

// Type codes the bags interpret. Records copied from image metadata keep their
// tag types and are carried as opaque bytes.
constexpr uint32_t PT_INT32 = 5;      // 32-bit signed integer, Size 4
constexpr uint32_t PT_DOUBLE = 10;    // 64-bit floating point, Size 8
constexpr uint32_t PT_TEXT = 11;      // 8-bit text without terminator, Size = length
constexpr uint32_t PT_INTERFACE = 16; // a shared object held by TKelProperties

// Flags bit: the value bytes hold a live std::shared_ptr<void>. Only
// TKelProperties sets it, so bytes of type 16 that came from anywhere else
// (a file's metadata, a plain copy) are never taken for an object.
constexpr uint32_t PRF_SHARED = 1;

struct TKelPropertyRecord;

struct TKelPropertyRecordDeleter {
    void operator()(TKelPropertyRecord* record) const;
};
using TKelPropertyRecordPtr = std::unique_ptr<TKelPropertyRecord, TKelPropertyRecordDeleter>;

struct TKelPropertyRecord {
    uint32_t Id;
    uint32_t Size;
    uint32_t Type;
    // PRF_ bits. Also pads the header to 16 bytes, which keeps the value
    // 16-aligned on 64-bit machines.
    uint32_t Flags;

    // The value bytes start just behind the header.
    uint8_t* Value() { return reinterpret_cast<uint8_t*>(this) + sizeof(TKelPropertyRecord); }
    const uint8_t* Value() const {
        return reinterpret_cast<const uint8_t*>(this) + sizeof(TKelPropertyRecord);
    }
    std::span<const uint8_t> Bytes() const { return {Value(), Size}; }

    // Largest value for which header plus value still fit a 32-bit length.
    static constexpr size_t MaxSize = std::numeric_limits<uint32_t>::max() - 16;

    // A record of 16 + size bytes whose value bytes are not yet filled; null
    // when size exceeds MaxSize or memory is refused.
    static TKelPropertyRecordPtr Create(uint32_t id, uint32_t type, size_t size);
};
static_assert(sizeof(TKelPropertyRecord) == 16);
