/*
 * Encodes each settings entry as one header byte, then its id, type and size fields little-endian
 * in their shortest form, then the data. The header packs the entry kind into its top two bits and
 * a 2-bit length code for each field below it. Every public write funnels into WriteEntry and Put;
 * Put sets Failed on any short write, and nothing here clears it, so Good reports on the whole
 * run. A node opened by WriteGuidNode or WriteIntegerNode is closed by EndNode, whose entry has
 * all fields zero.
 */
#include "core/KelSDFWriter.h"

#include "core/KelLittleEndian.h"

#include <array>
#include <limits>
#include <vector>

namespace {

// Length code of a field: 0 absent (value 0), 1, 2 or 3 for 1, 2 or 4 bytes.
uint8_t LengthCode(uint32_t value) {
    if (value == 0)
        return 0;
    // Example: id 300 is not below 0x100 but is below 0x10000, so it gets code 2 and is stored in
    // two bytes.
    if (value < 0x100)
        return 1;
    if (value < 0x10000)
        return 2;
    return 3;
}

// Appends value with the length of its code at out[length], advancing length.
void AppendField(std::array<uint8_t, 13>& out, size_t& length, uint32_t value, uint8_t code) {
    // Codes 0 to 2 are already byte counts; only code 3 stands for four bytes.
    const int bytes = code == 3 ? 4 : code;
    for (int i = 0; i < bytes; ++i)
        out[length++] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

TKelSDFWriter::TKelSDFWriter(std::unique_ptr<TKelStream> stream)
    : OwnedStream(std::move(stream)), Output(OwnedStream.get()) {}

void TKelSDFWriter::WriteGuidNode(uint32_t id, const TGuid& guid) {
    const std::array<uint8_t, 16> bytes = guid.Bytes();
    WriteEntry(SDF_NODE, id, SDT_GUID, bytes.data(), bytes.size());
}

void TKelSDFWriter::WriteIntegerNode(uint32_t id, int32_t value) {
    std::array<uint8_t, 4> bytes{};
    PutInt32LE(bytes.data(), value);
    WriteEntry(SDF_NODE, id, SDT_INT32, bytes.data(), bytes.size());
}

void TKelSDFWriter::EndNode() {
    WriteEntry(SDF_END, 0, 0, nullptr, 0);
}

void TKelSDFWriter::WriteBoolean(uint32_t id, bool value) {
    // A boolean is stored as a one-byte INT8 element.
    const uint8_t byte = value ? 1 : 0;
    WriteEntry(SDF_ELEMENT, id, SDT_INT8, &byte, 1);
}

void TKelSDFWriter::WriteInteger(uint32_t id, int32_t value) {
    std::array<uint8_t, 4> bytes{};
    PutInt32LE(bytes.data(), value);
    WriteEntry(SDF_ELEMENT, id, SDT_INT32, bytes.data(), bytes.size());
}

void TKelSDFWriter::WriteWideString(uint32_t id, std::u16string_view text) {
    // Returns before the byte copy is built, since WriteEntry would drop it anyway.
    if (Output == nullptr)
        return;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    WriteEntry(SDF_ELEMENT, id, SDT_WIDESTRING, bytes.data(), bytes.size());
}

void TKelSDFWriter::WriteBuffer(uint32_t id, const void* bytes, size_t count) {
    WriteEntry(SDF_ELEMENT, id, SDT_BUFFER, bytes, count);
}

void TKelSDFWriter::WriteEntry(TKelSDFKind kind, uint32_t id, TKelSDFType type, const void* data,
                               size_t size) {
    if (Output == nullptr)
        return;
    // Refusing here keeps the narrowing cast below from silently truncating the size.
    if (size > std::numeric_limits<uint32_t>::max()) {
        Failed = true;
        return;
    }
    const uint32_t size32 = static_cast<uint32_t>(size);
    const uint8_t idCode = LengthCode(id), typeCode = LengthCode(type),
                  sizeCode = LengthCode(size32);
    // 13 bytes is the largest header: one header byte plus three fields of four bytes each.
    std::array<uint8_t, 13> head;
    // Example: with idCode, typeCode and sizeCode all 1, the low six bits are 010101, and three
    // single-byte fields follow.
    head[0] = static_cast<uint8_t>(kind << 6 | idCode << 4 | typeCode << 2 | sizeCode);
    size_t length = 1;
    AppendField(head, length, id, idCode);
    AppendField(head, length, type, typeCode);
    AppendField(head, length, size32, sizeCode);
    Put(head.data(), length);
    Put(data, size);
}

void TKelSDFWriter::Put(const void* data, size_t size) {
    // Skipping zero sizes means the null data pointer passed by EndNode never reaches the stream.
    if (size != 0 && Output->Write(data, size) != size)
        Failed = true;
}
