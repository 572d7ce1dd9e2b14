// The name of one enumerated value that a numbered status description entry holds.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

struct TARN_PLATFORM_EXPORT tStatusEntryValueName
{
    u32 number;
    u32 value;
    const char* text;

    // Every named value, and the name of value under entry number (null when it has none).
    static const tStatusEntryValueName* begin() noexcept;
    static const tStatusEntryValueName* end() noexcept;
    static const char* find(u32 number, u32 value) noexcept;
};
