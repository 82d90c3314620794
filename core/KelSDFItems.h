// The parsed tree of a settings file: value elements and nodes, each list in
// file order. Data stays in the stream; entries only say where it lies.
#pragma once

#include "core/KelSDFFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

class TKelSDFNode;

class TKelSDFElement {
public:
    uint32_t Id = 0;
    TKelSDFType Type = 0;
    uint32_t Size = 0;         // data bytes declared by the entry
    uint64_t DataPosition = 0; // stream offset of the first data byte
};

class TKelSDFItems {
public:
    TKelSDFItems() = default;
    TKelSDFItems(const TKelSDFItems&) = delete;
    TKelSDFItems& operator=(const TKelSDFItems&) = delete;
    ~TKelSDFItems();

    std::vector<TKelSDFElement> Elements;
    std::vector<std::unique_ptr<TKelSDFNode>> Nodes;
};

// A node carries its own value (a GUID or an integer) like an element.
class TKelSDFNode : public TKelSDFElement {
public:
    TKelSDFNode* Parent = nullptr; // none at top level
    TKelSDFItems Items;
};
