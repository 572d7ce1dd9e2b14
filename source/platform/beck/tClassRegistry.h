// The broker's registry of classes by name, in registration order.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nBECK100 {

class tClassImplementation;

class TARN_PLATFORM_EXPORT tClassRegistry
{
public:
    // The registered class of that name, or null.
    static const tClassImplementation* find(const char* name) noexcept;
    static u32 getCount() noexcept;
    // Registered classes in registration order; index beyond the count gives null.
    static const tClassImplementation* getAt(u32 index) noexcept;

    // Used by tClassImplementation: 0, or -88300 for a name in use, -50352 without memory.
    static i32 add(const tClassImplementation* implementation) noexcept;
    static void remove(const tClassImplementation* implementation) noexcept;
};

} // namespace nBECK100
