// Owned bit masks of the read and write descriptions: arrays of bytes in platform memory.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/types.h"
#include "wold/memory/memory.h"

#include <cstring>

namespace nTARN100 {

// A new array holding width bytes of source (zeros where source is null), or null for width 0
// or when memory is short; the allocator's error is merged into status, whatever status held
// before, so callers that must store unconditionally still learn of the failure.
inline u8* newByteMaskCopy(const u8* source, u32 width, i32& status) noexcept
{
    if (width == 0)
        return nullptr;
    i32 local = 0;
    auto* mask = static_cast<u8*>(_memNewUsingCRT(width, 0, &local));
    status = tStatus2::mergeCodes(status, local);
    if (mask == nullptr)
        return nullptr;
    if (source != nullptr)
        std::memcpy(mask, source, width);
    else
        std::memset(mask, 0, width);
    return mask;
}

inline void deleteByteMask(u8* mask) noexcept
{
    _memDelete(mask);
}

} // namespace nTARN100
