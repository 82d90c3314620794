// Parses a settings stream into a tree at construction and answers lookups
// by id, reading values from the stream when asked.
#pragma once

#include "core/KelSDFItems.h"
#include "core/KelStream.h"
#include "core/KelTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TKelSDFReader {
public:
    // Owns the stream (may be empty: then nothing is found).
    explicit TKelSDFReader(std::unique_ptr<TKelStream> stream);
    // Borrows the stream; it must outlive the reader.
    explicit TKelSDFReader(TKelStream& stream);
    TKelSDFReader(const TKelSDFReader&) = delete;
    TKelSDFReader& operator=(const TKelSDFReader&) = delete;

    // Lookups search the current node's items (the top level when there is
    // no current node) in file order and take the first match.

    // id 0 is the current node itself, so a node's own value reads as
    // element 0 (none at top level).
    const TKelSDFElement* FindElement(uint32_t id) const;
    // Enter the first child node with id / with id and a 16-byte GUID value
    // equal to guid.
    bool FindNode(uint32_t id);
    bool FindGuidNode(uint32_t id, const TGuid& guid);
    // Back to the parent; nothing at top level.
    void LeaveNode();

    // All four are false only when the element is absent. ReadInteger takes
    // 32-bit signed, 8- and 16-bit signed or unsigned values and leaves value
    // unchanged for any other type and size; ReadBoolean sets flag only when
    // an integer was read; ReadWideString replaces text only for a text value.
    // Data cut short by the end of the stream reads as far as it goes.
    bool ReadInteger(uint32_t id, int32_t& value);
    bool ReadBoolean(uint32_t id, bool& flag);
    bool ReadWideString(uint32_t id, std::u16string& text);
    // Copies count bytes only when the element holds exactly count bytes;
    // false otherwise, whatever its type.
    bool ReadBuffer(uint32_t id, void* bytes, size_t count);

    const TKelSDFItems& Items() const { return Top; }
    const TKelSDFNode* CurrentNode() const { return Current; }

private:
    void Parse();
    bool ReadField(uint8_t lengthCode, uint32_t& value);
    // Reads at most count bytes of the element's data; never past the end of
    // the stream.
    size_t ReadData(const TKelSDFElement& element, void* buffer, size_t count);
    // False when type and size name no integer encoding.
    bool ReadIntegerData(const TKelSDFElement& element, int32_t& value);
    const TKelSDFItems& CurrentItems() const { return Current != nullptr ? Current->Items : Top; }

    std::unique_ptr<TKelStream> OwnedStream;
    TKelStream* Input = nullptr;
    TKelSDFItems Top;
    TKelSDFNode* Current = nullptr;
};
