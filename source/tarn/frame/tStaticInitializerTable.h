// The table of static initialisers that the first load runs, in order.
#pragma once

#include "wold/base/types.h"

namespace nTARN100 {

class tStaticInitializerTable
{
public:
    using tInitializer = void (*)();

    static const tInitializer* begin() noexcept;
    static const tInitializer* end() noexcept;
};

// The last entry: counts the load and registers the terminator that uncounts it, which is
// therefore the first terminator to run at unload.
void registerLoadCounter() noexcept;

} // namespace nTARN100
