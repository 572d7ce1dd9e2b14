// Where a reader or printer takes stored stream bytes from when they are not all in memory.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>

namespace nBECK100 {

// The stream's bytes are numbered from 0 (the first byte of the header).
class TARN_PLATFORM_EXPORT iObjectStreamSource
{
public:
    virtual ~iObjectStreamSource();
    // Copies the count bytes from offset into target: 0, or a code < 0 when they cannot all be
    // had (target is then undefined).
    virtual i32 readAt(u64 offset, u8* target, std::size_t count) noexcept = 0;
};

} // namespace nBECK100
