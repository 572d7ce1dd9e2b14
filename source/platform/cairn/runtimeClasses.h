// Registration of the framework runtime's own broker classes.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nGILL100 {

// Registers "nGILL100::iPrimitiveSettings", "nGILL100::tPrimitiveSettings" and
// "nGILL100::iPrimitiveSupervisor" as abstract classes (known by name, creating nothing).
// Returns 0, or the first failure, in which case nothing stays registered.
TARN_PLATFORM_EXPORT i32 registerRuntimeClasses() noexcept;
// Undoes registerRuntimeClasses; classes that are not registered are skipped.
TARN_PLATFORM_EXPORT void unregisterRuntimeClasses() noexcept;

} // namespace nGILL100
