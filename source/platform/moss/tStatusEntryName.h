// The name and label of one numbered status description entry.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

struct TARN_PLATFORM_EXPORT tStatusEntryName
{
    u32 number;
    const char* name;
    const char* label;

    // Every named entry, and the one of a number (null when it has no name).
    static const tStatusEntryName* begin() noexcept;
    static const tStatusEntryName* end() noexcept;
    static const tStatusEntryName* find(u32 number) noexcept;
};
