// The table of static initialisers that the first load runs, in order.
#pragma once

#include "wold/base/types.h"

namespace nTARN100 {

class tStaticInitializerTable
{
public:
    // 0, or the negative code of an entry that failed (its own work already taken back).
    using tInitializer = i32 (*)();

    static const tInitializer* begin() noexcept;
    static const tInitializer* end() noexcept;
};

// The last entry: counts the load and registers the terminator that uncounts it, which is
// therefore the first terminator to run at unload. -50352 (and nothing counted) when the
// terminator's node cannot be allocated.
i32 registerLoadCounter() noexcept;

} // namespace nTARN100
