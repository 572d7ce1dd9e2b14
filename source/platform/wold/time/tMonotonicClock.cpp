// The system's monotonic clock in nanoseconds (not exported).
#include "wold/time/tMonotonicClock.h"

#include <time.h>

u64 tMonotonicClock::nanoseconds() noexcept
{
    timespec now{};
    // CLOCK_MONOTONIC with a valid pointer cannot fail on Linux.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<u64>(now.tv_sec) * 1000000000u + static_cast<u64>(now.tv_nsec);
}
