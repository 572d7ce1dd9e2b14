// The merge rule for status codes, shared by every layer: an error stays; over success the new
// code is taken; over a warning only a new error is taken.
#pragma once

#include "wold/base/types.h"

// True when a status holding existing takes incoming under the merge rule.
inline constexpr bool statusCodeWouldTake(i32 existing, i32 incoming) noexcept
{
    return incoming != 0 && existing >= 0 && (existing == 0 || incoming < 0);
}

// The code a status holding existing has after incoming was merged into it.
inline constexpr i32 mergeStatusCodes(i32 existing, i32 incoming) noexcept
{
    return statusCodeWouldTake(existing, incoming) ? incoming : existing;
}
