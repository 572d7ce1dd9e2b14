// Hands a layer's list of status messages to the message table for as long as it lives.
#pragma once

#include "wold/base/export.h"
#include "wold/base/tStatusListEntry.h"
#include "wold/base/types.h"

// A layer defines one at namespace scope beside its list, so its messages are known from the
// moment its library is loaded until it is unloaded. The rows must outlive the registration.
class TARN_PLATFORM_EXPORT tStatusMessageRegistration
{
public:
    tStatusMessageRegistration(const char* owner, const tStatusListEntry* rows, u32 count) noexcept;
    ~tStatusMessageRegistration();
    tStatusMessageRegistration(const tStatusMessageRegistration&) = delete;
    tStatusMessageRegistration& operator=(const tStatusMessageRegistration&) = delete;

    const char* getOwner() const noexcept { return _owner; }
    const tStatusListEntry* begin() const noexcept { return _rows; }
    const tStatusListEntry* end() const noexcept { return _rows + _count; }

private:
    friend class tStatusMessageTable;

    const char* _owner;
    const tStatusListEntry* _rows;
    u32 _count;
    tStatusMessageRegistration* _next = nullptr; // guarded by the table's lock
};
