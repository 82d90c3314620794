/*
 * Keeps records in one list with unique ids: every insertion goes through Store, which replaces a
 * record with the same id in place, so list order is the order in which ids first arrived. The
 * typed setters and GetValue convert between values and raw bytes. Every record that leaves the
 * list passes through the FreeValue hook after it is already out of the list.
 */
#include "core/KelCustomProperties.h"

#include <cstring>
#include <utility>

namespace {

// Empty when the record is too short to hold a T.
template <class T> TKelPropertyValue ReadNumber(const TKelPropertyRecord& record) {
    // An int32_t read from a 2-byte record gives empty instead of reading past the stored value.
    if (record.Size < sizeof(T))
        return {};
    T value;
    // memcpy reads the bytes without assuming that the stored value is aligned for T.
    std::memcpy(&value, record.Value(), sizeof value);
    return value;
}

} // namespace

const TKelPropertyRecord* TKelCustomProperties::Items(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return List[static_cast<size_t>(index)].get();
}

int TKelCustomProperties::IndexOf(uint32_t id) const {
    // Store keeps ids unique, so at most one record matches and the search direction does not
    // change the result.
    for (int i = Count() - 1; i >= 0; --i) {
        if (List[static_cast<size_t>(i)]->Id == id)
            return i;
    }
    return -1;
}

bool TKelCustomProperties::SetValue(uint32_t id, uint32_t type, size_t size, const void* bytes) {
    if (bytes == nullptr && size > 0)
        return false;
    // The new record is filled before the old one goes, so bytes may point
    // into the record being replaced.
    TKelPropertyRecordPtr record = TKelPropertyRecord::Create(id, type, size);
    if (record == nullptr)
        return false;
    if (size > 0)
        std::memcpy(record->Value(), bytes, size);
    Store(std::move(record));
    return true;
}

bool TKelCustomProperties::SetInteger(uint32_t id, int32_t value) {
    return SetValue(id, PT_INT32, sizeof value, &value);
}

bool TKelCustomProperties::SetDouble(uint32_t id, double value) {
    return SetValue(id, PT_DOUBLE, sizeof value, &value);
}

bool TKelCustomProperties::SetString(uint32_t id, std::string_view text) {
    return SetValue(id, PT_TEXT, text.size(), text.data());
}

TKelPropertyValue TKelCustomProperties::GetValue(int index) const {
    const TKelPropertyRecord* record = Items(index);
    if (record == nullptr)
        return {};
    switch (record->Type) {
    case PT_INT32:
        return ReadNumber<int32_t>(*record);
    case PT_DOUBLE:
        return ReadNumber<double>(*record);
    case PT_TEXT:
        // Exactly Size bytes are copied, so embedded zero bytes are kept and the record needs no
        // terminator.
        return std::string(reinterpret_cast<const char*>(record->Value()), record->Size);
    }
    return {};
}

void TKelCustomProperties::Remove(uint32_t id) {
    const int index = IndexOf(id);
    if (index < 0)
        return;
    // The record is moved out and erased before FreeValue runs, so the hook sees a list without
    // it.
    TKelPropertyRecordPtr record = std::move(List[static_cast<size_t>(index)]);
    List.erase(List.begin() + index);
    FreeValue(*record);
}

void TKelCustomProperties::Clear() {
    // The list is emptied in one step before any FreeValue call, so a hook that adds records puts
    // them in the fresh list, which this loop does not touch.
    std::vector<TKelPropertyRecordPtr> records = std::exchange(List, {});
    for (TKelPropertyRecordPtr& record : records) {
        FreeValue(*record);
        record.reset();
    }
}

void TKelCustomProperties::Assign(const TKelCustomProperties* source) {
    // Without this check, Clear would empty the source before anything was copied.
    if (source == this)
        return;
    Clear();
    if (source == nullptr)
        return;
    for (const TKelPropertyRecord& record : source->Records())
        SetValue(record.Id, record.Type, record.Size, record.Value());
}

void TKelCustomProperties::FreeValue(TKelPropertyRecord&) {}

void TKelCustomProperties::Store(TKelPropertyRecordPtr record) {
    const int index = IndexOf(record->Id);
    if (index < 0) {
        List.push_back(std::move(record));
        return;
    }
    // The new record takes the old one's slot and so keeps its list position; FreeValue gets the
    // old record only after it has left the list.
    TKelPropertyRecordPtr old = std::exchange(List[static_cast<size_t>(index)], std::move(record));
    FreeValue(*old);
}
