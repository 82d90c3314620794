/*
 * Parses a settings stream once, in the constructor, into a tree of elements and nodes that record
 * where each value's data lies. Lookups then go by id within the current node, and data is read on
 * demand by seeking back to it. A null Current stands for the top level: FindNode and FindGuidNode
 * descend into a child node, and LeaveNode returns to its parent. A borrowed stream must outlive
 * the reader.
 */
#include "core/KelSDFReader.h"

#include "core/KelLittleEndian.h"

#include <algorithm>
#include <array>
#include <vector>

TKelSDFReader::TKelSDFReader(std::unique_ptr<TKelStream> stream)
    : OwnedStream(std::move(stream)), Input(OwnedStream.get()) {
    Parse();
}

TKelSDFReader::TKelSDFReader(TKelStream& stream) : Input(&stream) {
    Parse();
}

void TKelSDFReader::Parse() {
    if (Input == nullptr || !Input->Seek(0))
        return;
    // The open node is tracked apart from Current: when the data ends inside
    // a node, the top level stays current, so the sections read before the
    // damage remain reachable.
    TKelSDFNode* open = nullptr;
    for (;;) {
        uint8_t header = 0;
        // Each entry starts with one header byte: bits 7-6 hold the kind, followed by three 2-bit
        // length codes for id, type and size.
        if (Input->Read(&header, 1) != 1)
            break;
        uint32_t id = 0, type = 0, size = 0;
        // Length codes 0, 1, 2 and 3 mean 0, 1, 2 and 4 bytes, so header 0x55 is an element with a
        // one-byte id, type and size.
        if (!ReadField((header >> 4) & 3, id) || !ReadField((header >> 2) & 3, type) ||
            !ReadField(header & 3, size))
            break;
        const TKelSDFKind kind = header >> 6;
        if (kind == SDF_END) {
            // An end marker at the top level ends the parse.
            if (open == nullptr)
                break;
            open = open->Parent;
            continue;
        }
        // Skipping lands beyond the end when the data is cut short; such an
        // entry is kept and reads what the stream still holds.
        const uint64_t dataPosition = Input->Position();
        const uint64_t dataEnd = dataPosition + size;
        // The data is skipped, not read; only its position is kept for later ReadData calls.
        if (!Input->Seek(dataEnd) || Input->Position() != dataEnd)
            break;
        TKelSDFItems& items = open != nullptr ? open->Items : Top;
        if (kind == SDF_ELEMENT) {
            items.Elements.push_back({id, type, size, dataPosition});
            continue;
        }
        // Kinds 2 and 3 both arrive here as nodes. The new node becomes open, so the entries that
        // follow go inside it until its end marker.
        auto node = std::make_unique<TKelSDFNode>();
        node->Id = id;
        node->Type = type;
        node->Size = size;
        node->DataPosition = dataPosition;
        node->Parent = open;
        open = node.get();
        items.Nodes.push_back(std::move(node));
    }
}

bool TKelSDFReader::ReadField(uint8_t lengthCode, uint32_t& value) {
    // A zero-length field leaves value at 0.
    const size_t length = lengthCode == 3 ? 4 : lengthCode;
    std::array<uint8_t, 4> bytes{};
    if (Input->Read(bytes.data(), length) != length)
        return false;
    value = GetUint32LE(bytes.data());
    return true;
}

const TKelSDFElement* TKelSDFReader::FindElement(uint32_t id) const {
    // Id 0 names the current node's own value; at the top level there is none.
    if (id == 0)
        return Current;
    const std::vector<TKelSDFElement>& elements = CurrentItems().Elements;
    const auto found = std::find_if(elements.begin(), elements.end(),
                                    [id](const TKelSDFElement& e) { return e.Id == id; });
    return found != elements.end() ? &*found : nullptr;
}

bool TKelSDFReader::FindNode(uint32_t id) {
    for (const std::unique_ptr<TKelSDFNode>& node : CurrentItems().Nodes) {
        if (node->Id == id) {
            Current = node.get();
            return true;
        }
    }
    return false;
}

bool TKelSDFReader::FindGuidNode(uint32_t id, const TGuid& guid) {
    const std::array<uint8_t, 16> wanted = guid.Bytes();
    for (const std::unique_ptr<TKelSDFNode>& node : CurrentItems().Nodes) {
        if (node->Id != id || node->Type != SDT_GUID || node->Size != wanted.size())
            continue;
        std::array<uint8_t, 16> stored{};
        // A node is matched by its 16 data bytes, so each candidate costs a seek and a read.
        if (ReadData(*node, stored.data(), stored.size()) == stored.size() && stored == wanted) {
            Current = node.get();
            return true;
        }
    }
    return false;
}

void TKelSDFReader::LeaveNode() {
    // From a top-level node this goes back to the top level, where Current is null.
    if (Current != nullptr)
        Current = Current->Parent;
}

size_t TKelSDFReader::ReadData(const TKelSDFElement& element, void* buffer, size_t count) {
    if (!Input->Seek(element.DataPosition))
        return 0;
    return Input->Read(buffer, count);
}

bool TKelSDFReader::ReadIntegerData(const TKelSDFElement& element, int32_t& value) {
    const TKelSDFType type = element.Type;
    const uint32_t size = element.Size;
    const bool known = (type == SDT_INT32 && size == 4) ||
                       ((type == SDT_INT8 || type == SDT_UINT8) && size == 1) ||
                       ((type == SDT_INT16 || type == SDT_UINT16) && size == 2);
    if (!known)
        return false;
    // Bytes beyond the end of the stream read as zero.
    std::array<uint8_t, 4> bytes{};
    // Only size bytes are read into the zeroed array, so the upper bytes stay 0 before the cast.
    // Bytes FE FF give -2 as SDT_INT16 and 65534 as SDT_UINT16.
    ReadData(element, bytes.data(), size);
    const uint32_t bits = GetUint32LE(bytes.data());
    switch (type) {
    case SDT_INT8:
        value = static_cast<int8_t>(bits);
        break;
    case SDT_UINT8:
        value = static_cast<uint8_t>(bits);
        break;
    case SDT_INT16:
        value = static_cast<int16_t>(bits);
        break;
    case SDT_UINT16:
        value = static_cast<uint16_t>(bits);
        break;
    default:
        value = static_cast<int32_t>(bits);
        break;
    }
    return true;
}

bool TKelSDFReader::ReadInteger(uint32_t id, int32_t& value) {
    const TKelSDFElement* element = FindElement(id);
    if (element == nullptr)
        return false;
    // Returns true once the id is found; value stays as it was when the type and size are not an
    // integer pair.
    ReadIntegerData(*element, value);
    return true;
}

bool TKelSDFReader::ReadBoolean(uint32_t id, bool& flag) {
    const TKelSDFElement* element = FindElement(id);
    if (element == nullptr)
        return false;
    int32_t value = 0;
    if (ReadIntegerData(*element, value))
        flag = value != 0;
    return true;
}

bool TKelSDFReader::ReadWideString(uint32_t id, std::u16string& text) {
    const TKelSDFElement* element = FindElement(id);
    if (element == nullptr)
        return false;
    // A non-string element still counts as found, and text is left unchanged.
    if (element->Type != SDT_WIDESTRING)
        return true;
    // The declared size is untrusted: allocate no more than the stream holds.
    const uint64_t streamSize = Input->Size();
    const uint64_t available =
        streamSize > element->DataPosition ? streamSize - element->DataPosition : 0;
    // Rounded down to whole code units: Size 7 with 5 bytes left in the stream allocates 4 bytes,
    // giving two characters.
    std::vector<uint8_t> bytes(std::min<uint64_t>(element->Size, available) / 2 * 2);
    bytes.resize(ReadData(*element, bytes.data(), bytes.size()) / 2 * 2);
    text.resize(bytes.size() / 2);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(GetUint16LE(&bytes[2 * i]));
    return true;
}

bool TKelSDFReader::ReadBuffer(uint32_t id, void* bytes, size_t count) {
    const TKelSDFElement* element = FindElement(id);
    // The declared size must equal count exactly.
    if (element == nullptr || element->Size != count)
        return false;
    ReadData(*element, bytes, count);
    return true;
}
