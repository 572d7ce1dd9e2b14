// The system's monotonic clock in nanoseconds (not exported).
#pragma once

#include "wold/base/types.h"

class tMonotonicClock
{
public:
    // Nanoseconds since an arbitrary start (boot); never goes backwards and does not jump when
    // the wall clock is set. With virtual time on, the virtual clock's nanoseconds instead.
    static u64 nanoseconds() noexcept;
};
