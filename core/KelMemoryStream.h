// A stream over a growable byte vector.
#pragma once

#include "core/KelStream.h"

#include <utility>
#include <vector>

class TKelMemoryStream : public TKelStream {
public:
    TKelMemoryStream() = default;
    explicit TKelMemoryStream(std::vector<uint8_t> bytes) : Data(std::move(bytes)) {}

    size_t Read(void* buffer, size_t count) override;
    // Zero when the stream cannot grow to hold the bytes.
    size_t Write(const void* buffer, size_t count) override;
    bool Seek(uint64_t position) override {
        Pos = position;
        return true;
    }
    uint64_t Position() const override { return Pos; }
    uint64_t Size() const override { return Data.size(); }

    const std::vector<uint8_t>& Bytes() const { return Data; }

private:
    std::vector<uint8_t> Data;
    uint64_t Pos = 0;
};
