// The framework runtime's raise helper; its codes are in cairnStatus.h.
#pragma once

#include "cairn/cairnStatus.h"
#include "moss/tStatus2.h"
#include "scar/invalidParameter.h"
#include "wold/base/types.h"

namespace nGILL100 {

inline constexpr const char* kComponentName = "cairn";

inline void raiseStatus(tStatus2& status, i32 code, const char* file, i32 line) noexcept
{
    status.raise(code, kComponentName, file, line);
}

} // namespace nGILL100

#define NGILL_RAISE(status, code) ::nGILL100::raiseStatus((status), (code), __FILE__, __LINE__)
// An invalid parameter with the class and the field it concerns (either may be null).
#define NGILL_RAISE_INVALID(status, className, field)                                              \
    ::raiseInvalidParameter((status), ::nGILL100::kComponentName, __FILE__, __LINE__, (className), \
                            (field))
