// The process-wide sink for records that a client does not want: accepts and discards all.
#pragma once

#include "fell/iWriteable.h"

namespace nTARN100 {

class tDefaultRecordDestination final : public nFELL100::iWriteable<u8>
{
public:
    // array: a one-byte block owned by the library frame, kept as the sink's nominal array.
    explicit tDefaultRecordDestination(u8* array) noexcept : _array(array) {}

    u32 write(const u8* p, u32 n, tStatus2& status) override;
    bool writeOne(const u8& value, tStatus2& status) override;
    void flush(tStatus2& status) override;
    // Always unlimited.
    u32 space(tStatus2& status) override;
    void reset(tStatus2& status) override;

    const u8* getArray() const noexcept { return _array; }

private:
    u8* _array;
};

} // namespace nTARN100
