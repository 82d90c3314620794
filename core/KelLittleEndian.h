// Little-endian fields of the byte records the program reads and writes:
// settings entries, window and panel records, bitmap headers, exchange
// files. Byte by byte, so neither alignment nor the machine's order matters.
#pragma once

#include <cstdint>

inline uint16_t GetUint16LE(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t GetUint32LE(const uint8_t* at) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return bits;
}

inline int32_t GetInt32LE(const uint8_t* at) {
    return static_cast<int32_t>(GetUint32LE(at));
}

inline void PutUint32LE(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void PutInt32LE(uint8_t* at, int32_t value) {
    PutUint32LE(at, static_cast<uint32_t>(value));
}
