/*
 * Stores a shared object as a live std::shared_ptr<void> built in the value bytes of a type-16
 * record, marked by PRF_SHARED so that only such records are read back as objects. The base bag
 * stores and copies records; FreeValue releases the pointer, and Assign gives each copy its own
 * reference.
 */
#include "core/KelProperties.h"

#include <new>
#include <utility>

namespace {

bool HoldsObject(const TKelPropertyRecord& record) {
    return record.Type == PT_INTERFACE && (record.Flags & PRF_SHARED) != 0;
}

const std::shared_ptr<void>& HeldObject(const TKelPropertyRecord& record) {
    return *std::launder(reinterpret_cast<const std::shared_ptr<void>*>(record.Value()));
}

} // namespace

bool TKelProperties::SetInterface(uint32_t id, std::shared_ptr<void> object) {
    TKelPropertyRecordPtr record =
        TKelPropertyRecord::Create(id, PT_INTERFACE, sizeof(std::shared_ptr<void>));
    if (record == nullptr)
        return false;
    // The value bytes are raw memory, so the pointer is constructed in place; the 16-byte header
    // keeps it aligned.
    new (record->Value()) std::shared_ptr<void>(std::move(object));
    record->Flags |= PRF_SHARED;
    Store(std::move(record));
    return true;
}

std::shared_ptr<void> TKelProperties::GetInterface(int index) const {
    const TKelPropertyRecord* record = Items(index);
    if (record == nullptr || !HoldsObject(*record))
        return nullptr;
    return HeldObject(*record);
}

void TKelProperties::Assign(const TKelCustomProperties* source) {
    TKelCustomProperties::Assign(source);
    if (source == nullptr || source == this)
        return;
    // The base copied the bytes of each held object, which own nothing; put a
    // counted reference in their place (same id, so the same position).
    for (const TKelPropertyRecord& record : source->Records()) {
        // Copying from the source's pointer raises the object's count by one.
        if (HoldsObject(record))
            SetInterface(record.Id, HeldObject(record));
    }
}

void TKelProperties::FreeValue(TKelPropertyRecord& record) {
    if (!HoldsObject(record))
        return;
    // The flag is cleared first, so freeing the same record again does nothing.
    record.Flags &= ~PRF_SHARED;
    std::destroy_at(std::launder(reinterpret_cast<std::shared_ptr<void>*>(record.Value())));
}
