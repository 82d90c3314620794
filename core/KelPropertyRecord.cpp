/*
 * Allocates each record as one block: the header, then Size value bytes.
 */
#include "core/KelPropertyRecord.h"

#include <new>

// Frees the block only; any object placed in the value bytes must be released before this runs.
void TKelPropertyRecordDeleter::operator()(TKelPropertyRecord* record) const {
    ::operator delete(record);
}

TKelPropertyRecordPtr TKelPropertyRecord::Create(uint32_t id, uint32_t type, size_t size) {
    if (size > MaxSize)
        return nullptr;
    void* memory = ::operator new(sizeof(TKelPropertyRecord) + size, std::nothrow);
    if (memory == nullptr)
        return nullptr;
    return TKelPropertyRecordPtr(new (memory)
                                     TKelPropertyRecord{id, static_cast<uint32_t>(size), type, 0});
}
