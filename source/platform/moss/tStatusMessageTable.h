// Short messages for every status code that the platform and the library raise or interpret.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

class TARN_PLATFORM_EXPORT tStatusMessageTable
{
public:
    struct tEntry
    {
        i32 code;
        const char* message;
    };

    // The message of a code, or null when the code is not in the table.
    static const char* find(i32 code) noexcept;
    // The message of a code, or a generic text for unknown codes.
    static const char* describe(i32 code) noexcept;
    static const tEntry* begin() noexcept;
    static const tEntry* end() noexcept;
};
