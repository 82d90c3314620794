// Appends settings entries to a stream.
#pragma once

#include "core/KelSDFFormat.h"
#include "core/KelStream.h"
#include "core/KelTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class TKelSDFWriter {
public:
    // Owns the stream (may be empty: then every operation writes nothing).
    explicit TKelSDFWriter(std::unique_ptr<TKelStream> stream);
    // Borrows the stream; it must outlive the writer.
    explicit TKelSDFWriter(TKelStream& stream) : Output(&stream) {}
    TKelSDFWriter(const TKelSDFWriter&) = delete;
    TKelSDFWriter& operator=(const TKelSDFWriter&) = delete;

    // Open a node whose own value is a GUID or a 32-bit integer; its children
    // follow until the matching EndNode.
    void WriteGuidNode(uint32_t id, const TGuid& guid);
    void WriteIntegerNode(uint32_t id, int32_t value);
    void EndNode();

    void WriteBoolean(uint32_t id, bool value);
    void WriteInteger(uint32_t id, int32_t value);
    // UTF-16 code units; an empty text is an entry with no size and no data.
    void WriteWideString(uint32_t id, std::u16string_view text);
    void WriteBuffer(uint32_t id, const void* bytes, size_t count);

    // True while every byte so far reached the stream in full. Check it
    // before replacing a settings file with what was written.
    bool Good() const { return !Failed; }
    TKelStream* Stream() const { return Output; }

private:
    // One entry: header, the fields in their shortest form, then the data.
    // A value too large for the 32-bit size field is refused as a failure.
    void WriteEntry(TKelSDFKind kind, uint32_t id, TKelSDFType type, const void* data, size_t size);
    void Put(const void* data, size_t size);

    std::unique_ptr<TKelStream> OwnedStream;
    TKelStream* Output = nullptr;
    bool Failed = false;
};
