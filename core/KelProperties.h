// A property bag that can also hold shared objects (type 16), each released
// exactly once: when its record is overwritten, removed, cleared or the bag
// is destroyed.
#pragma once

#include "core/KelCustomProperties.h"

#include <memory>

class TKelProperties : public TKelCustomProperties {
public:
    ~TKelProperties() override { Clear(); }

    // Stores a record of type 16 whose value holds one reference to object.
    bool SetInterface(uint32_t id, std::shared_ptr<void> object);
    // The object held at list position index; null when out of range or when
    // the record holds none (other types, or type-16 bytes stored by SetValue).
    std::shared_ptr<void> GetInterface(int index) const;

    // Copies as the base does; a copied shared object gains a reference of its
    // own instead of sharing the source's.
    void Assign(const TKelCustomProperties* source) override;

protected:
    void FreeValue(TKelPropertyRecord& record) override;
};
