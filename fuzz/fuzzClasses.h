// Registration of the fuzz targets' stored classes.
#pragma once

#include "wold/base/types.h"

namespace nFuzz {

// Registers the classes once per process (later calls do nothing); 0, or the first failure's
// code. They stay registered until the process ends.
i32 registerFuzzClasses() noexcept;

} // namespace nFuzz
