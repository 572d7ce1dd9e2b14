// The status codes that the framework runtime raises, and its raise helper.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/types.h"

namespace nGILL100 {

inline constexpr i32 kStatusInvalidParameter = -50001;
inline constexpr i32 kStatusOutOfMemory = -50352;
inline constexpr i32 kStatusUnknownName = -50002;
inline constexpr i32 kStatusCountBeyondEnd = -88313;
inline constexpr i32 kStatusEntryRefused = -88702;
inline constexpr i32 kStatusControlBlockOverrun = -88703;
inline constexpr i32 kStatusCancelled = -88710;
inline constexpr i32 kStatusWrongClass = -89000;

inline constexpr const char* kComponentName = "cairn";

inline void raiseStatus(tStatus2& status, i32 code, const char* file, i32 line) noexcept
{
    status.raise(code, kComponentName, file, line);
}

} // namespace nGILL100

#define NGILL_RAISE(status, code) ::nGILL100::raiseStatus((status), (code), __FILE__, __LINE__)
