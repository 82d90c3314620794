// The settings-file reader: the input parsed as a settings stream, then every
// element of every node read in each of the ways the program reads them.
#include "core/KelMemoryStream.h"
#include "core/KelSDFReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void ReadEverything(TKelSDFReader& reader, const TKelSDFItems& items, int depth) {
    for (const TKelSDFElement& element : items.Elements) {
        int32_t value = 0;
        bool flag = false;
        std::u16string text;
        uint8_t guid[16];
        reader.ReadInteger(element.Id, value);
        reader.ReadBoolean(element.Id, flag);
        reader.ReadWideString(element.Id, text);
        reader.ReadBuffer(element.Id, guid, sizeof(guid));
    }
    // Deep enough for any real file; a crafted one cannot exhaust the stack.
    if (depth == 64)
        return;
    for (const auto& node : items.Nodes) {
        if (!reader.FindNode(node->Id))
            continue;
        ReadEverything(reader, reader.CurrentNode()->Items, depth + 1);
        reader.LeaveNode();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TKelMemoryStream stream(std::vector<uint8_t>(data, data + size));
    TKelSDFReader reader(stream);
    ReadEverything(reader, reader.Items(), 0);
    return 0;
}
