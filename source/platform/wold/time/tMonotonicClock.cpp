// The system's monotonic clock in nanoseconds (not exported).
#include "wold/time/tMonotonicClock.h"

#include "wold/time/tVirtualClock.h"

#include <time.h>

u64 tMonotonicClock::nanoseconds() noexcept
{
    if (const tVirtualClock* clock = tVirtualClock::active())
        return clock->now();
    timespec now{};
    // CLOCK_MONOTONIC with a valid pointer cannot fail on Linux.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<u64>(now.tv_sec) * 1000000000u + static_cast<u64>(now.tv_nsec);
}
