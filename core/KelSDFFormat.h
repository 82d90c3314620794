// Codes of the settings file: entry kinds (bits 7-6 of an entry's header)
// and the type codes of values.
#pragma once

#include <cstdint>

using TKelSDFKind = uint8_t;

constexpr TKelSDFKind SDF_END = 0;     // closes the innermost open node
constexpr TKelSDFKind SDF_ELEMENT = 1; // a value
constexpr TKelSDFKind SDF_NODE = 3;    // 2 reads as a node too; we write 3

using TKelSDFType = uint32_t;

constexpr TKelSDFType SDT_INT8 = 1; // also flags, 0 or 1
constexpr TKelSDFType SDT_UINT8 = 2;
constexpr TKelSDFType SDT_INT16 = 3;
constexpr TKelSDFType SDT_UINT16 = 4;
constexpr TKelSDFType SDT_INT32 = 5;
constexpr TKelSDFType SDT_WIDESTRING = 12; // UTF-16LE code units, no terminator
constexpr TKelSDFType SDT_GUID = 13;       // TGuid::Bytes() layout
constexpr TKelSDFType SDT_BUFFER = 14;     // raw bytes
