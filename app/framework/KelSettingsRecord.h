// Fixed-size records (window placement, panel state) as buffer values of the
// settings file. TRecord has RecordSize, ToBytes and a FromBytes that refuses
// a record whose own size field is wrong.
#pragma once

#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"

#include <array>
#include <cstdint>
#include <optional>

// None when the element is missing, of another size, or refused.
template <class TRecord>
std::optional<TRecord> ReadSettingsRecord(TKelSDFReader& reader, uint32_t id) {
    std::array<uint8_t, TRecord::RecordSize> bytes;
    if (!reader.ReadBuffer(id, bytes.data(), bytes.size()))
        return std::nullopt;
    return TRecord::FromBytes(bytes);
}

template <class TRecord>
void WriteSettingsRecord(TKelSDFWriter& writer, uint32_t id, const TRecord& record) {
    const auto bytes = record.ToBytes();
    writer.WriteBuffer(id, bytes.data(), bytes.size());
}
