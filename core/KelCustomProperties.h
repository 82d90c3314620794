// A bag of numbered, typed values of any size: image metadata items, or the
// parameters of a demonstration command (ids 0, 1, 2 ... by position).
#pragma once

#include "core/KelPropertyRecord.h"

#include <cstdint>
#include <ranges>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What GetValue reads: empty, integer (type 5), floating (type 10) or 8-bit
// text (type 11).
using TKelPropertyValue = std::variant<std::monostate, int32_t, double, std::string>;

class TKelCustomProperties {
public:
    TKelCustomProperties() = default;
    TKelCustomProperties(const TKelCustomProperties&) = delete;
    TKelCustomProperties& operator=(const TKelCustomProperties&) = delete;
    // Frees the records without FreeValue (the override is gone by now): a
    // subclass that overrides FreeValue calls Clear in its own destructor.
    virtual ~TKelCustomProperties() = default;

    int Count() const { return static_cast<int>(List.size()); }
    // The record at list position index; null when out of range.
    const TKelPropertyRecord* Items(int index) const;
    // The records in list order, as const TKelPropertyRecord&.
    auto Records() const {
        return List | std::views::transform(
                          [](const TKelPropertyRecordPtr& record) -> const TKelPropertyRecord& {
                              return *record;
                          });
    }
    // Searches from the last record backwards; -1 when absent.
    int IndexOf(uint32_t id) const;

    // Stores a copy of size bytes. A record with the same id gets FreeValue and
    // is replaced at its list position; otherwise the record is appended.
    // False, with the bag unchanged, when size exceeds
    // TKelPropertyRecord::MaxSize, bytes is null for a non-empty value, or
    // memory is refused.
    bool SetValue(uint32_t id, uint32_t type, size_t size, const void* bytes);
    bool SetInteger(uint32_t id, int32_t value);
    bool SetDouble(uint32_t id, double value);
    bool SetString(uint32_t id, std::string_view text);

    // By list position, not by id. Empty when out of range, for any other type,
    // and when the record is too short for its type.
    TKelPropertyValue GetValue(int index) const;

    void Remove(uint32_t id);
    // FreeValue and release every record in list order; the bag is then empty.
    void Clear();
    // Clear, then a copy of each record of source in order; with no source the
    // bag stays empty. Assigning a bag to itself changes nothing.
    virtual void Assign(const TKelCustomProperties* source);

protected:
    // Called for a record's old value before it is replaced or dropped; the
    // record is already out of the list, so the bag may be changed from here.
    virtual void FreeValue(TKelPropertyRecord& record);
    // Puts record in place of the one with the same id, or appends it.
    void Store(TKelPropertyRecordPtr record);

private:
    std::vector<TKelPropertyRecordPtr> List;
};
