// Raising codes with the library's component name and the raising place.
#pragma once

#include "moss/tStatus2.h"
#include "scar/invalidParameter.h"

namespace nTARN100 {

inline constexpr const char* kComponentName = "tarnu";

inline void raiseStatus(tStatus2& status, i32 code, const char* file, i32 line,
                        const iStatusDescription* description = nullptr) noexcept
{
    status.raise(code, kComponentName, file, line, description);
}

} // namespace nTARN100

#define TARN_RAISE(status, code) ::nTARN100::raiseStatus((status), (code), __FILE__, __LINE__)
#define TARN_RAISE_WITH(status, code, description)                                                 \
    ::nTARN100::raiseStatus((status), (code), __FILE__, __LINE__, (description))
// kStatusInvalidParameter naming the class and the field it concerns (either may be null).
#define TARN_RAISE_INVALID(status, className, field)                                               \
    ::raiseInvalidParameter((status), ::nTARN100::kComponentName, __FILE__, __LINE__, (className), \
                            (field))
