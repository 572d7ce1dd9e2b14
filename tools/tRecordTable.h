// Records held in memory, such as a CSV file's rows made raw: the source of a generation from a
// file.
#pragma once

#include "iRecordSource.h"

#include <vector>

class tRecordTable : public iRecordSource
{
public:
    tRecordTable(std::vector<u8> records, u32 recordBytes) noexcept;

    u32 getRecordBytes() const noexcept override { return _recordBytes; }
    u64 getRecordCount() const noexcept;
    // Records past the table's end are zero.
    void fill(u8* destination, u64 first, u32 count) const noexcept override;

private:
    std::vector<u8> _records;
    u32 _recordBytes;
};
