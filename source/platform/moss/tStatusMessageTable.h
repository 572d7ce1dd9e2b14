// Short messages for every status code that the platform, the library and the simulated
// partners raise or interpret. The lowest layer's list is built in; every higher layer hands its
// own list over through a tStatusMessageRegistration when its library is loaded.
#pragma once

#include "wold/base/export.h"
#include "wold/base/tStatusListEntry.h"
#include "wold/base/types.h"

#include <string>
#include <vector>

class tStatusMessageRegistration;

class TARN_PLATFORM_EXPORT tStatusMessageTable
{
public:
    // One layer's list as handed over: owner names the layer.
    struct tTable
    {
        const char* owner;
        const tStatusListEntry* begin;
        const tStatusListEntry* end;
    };

    // The row of a code, or null when no table has it. A registered row stays valid while the
    // library that registered it stays loaded.
    static const tStatusListEntry* findRow(i32 code) noexcept;
    // The message of a code, or null when no table has it (valid as long as findRow's row).
    static const char* find(i32 code) noexcept;
    // The message of a code, or a generic text for unknown codes.
    static const char* describe(i32 code) noexcept;
    // Appends describe(code) to text while no table can be withdrawn, so the text stays whole
    // even when the library that registered it is being unloaded.
    static void appendDescription(i32 code, std::string& text);
    // Every table: the built-in one first, then the registered ones in order of registration.
    static std::vector<tTable> getTables();

private:
    friend class tStatusMessageRegistration;

    // The row of code; the caller holds the table's lock.
    static const tStatusListEntry* _findLocked(i32 code) noexcept;
    static void _add(tStatusMessageRegistration* registration) noexcept;
    static void _remove(tStatusMessageRegistration* registration) noexcept;
};
