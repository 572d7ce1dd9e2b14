/*
 * Serves fixed-size records out of one byte vector, copying those it holds and zeroing the rest of
 * the request.
 */
#include "tRecordTable.h"

#include <algorithm>
#include <cstring>

tRecordTable::tRecordTable(std::vector<u8> records, u32 recordBytes) noexcept
    : _records(std::move(records)), _recordBytes(recordBytes)
{}

u64 tRecordTable::getRecordCount() const noexcept
{
    return _recordBytes == 0 ? 0 : _records.size() / _recordBytes;
}

void tRecordTable::fill(u8* destination, u64 first, u32 count) const noexcept
{
    const u64 total = getRecordCount();
    // Clamped so that total - from can't wrap below zero. With 10 records, first 8 and count 5
    // copy 2 and zero 3.
    const u64 from = std::min(first, total);
    const u64 held = std::min<u64>(count, total - from);
    const std::size_t bytes = static_cast<std::size_t>(held) * _recordBytes;
    if (bytes > 0)
        std::memcpy(destination, _records.data() + from * _recordBytes, bytes);
    std::memset(destination + bytes, 0, std::size_t{count} * _recordBytes - bytes);
}
