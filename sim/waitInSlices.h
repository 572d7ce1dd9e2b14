// An interruptible wait until a deadline that may lie far in the future, in real or virtual time.
#pragma once

#include "sim/tSimulatedWake.h"
#include "wold/base/types.h"
#include "wold/time/tVirtualClock.h"

#include <chrono>
#include <mutex>

namespace nTARNSIM100 {

// A deadline that never comes.
inline constexpr u64 kNoDeadline = tVirtualClock::kNoDeadline;

// The devices' time in nanoseconds: the steady clock, or the virtual clock when it is on.
inline u64 simulatedNanoseconds() noexcept
{
    if (const tVirtualClock* clock = tVirtualClock::active())
        return clock->now();
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
}

// Waits on wake, with lock held, until deadline (simulatedNanoseconds' time; kNoDeadline waits
// until stop()) or until stop() is true; false when stop() ended it. Real-time waits go in
// slices of a second, so no deadline is handed to the platform beyond its range; a virtual wait
// waits on the clock for each notify.
template <class tStop>
bool waitInSlices(std::unique_lock<std::mutex>& lock, tSimulatedWake& wake, u64 deadline,
                  tStop stop)
{
    if (tVirtualClock* clock = tVirtualClock::active()) {
        for (;;) {
            if (stop())
                return false;
            if (clock->now() >= deadline)
                return true;
            wake.waitVirtual(*clock, lock, deadline);
        }
    }
    using tClock = std::chrono::steady_clock;
    const tClock::time_point end =
        deadline == kNoDeadline ? tClock::time_point::max()
                                : tClock::time_point(std::chrono::duration_cast<tClock::duration>(
                                      std::chrono::nanoseconds(static_cast<i64>(deadline))));
    for (;;) {
        const tClock::time_point now = tClock::now();
        const tClock::time_point slice =
            end - now > std::chrono::seconds(1) ? now + std::chrono::seconds(1) : end;
        if (wake.wait_until(lock, slice, stop))
            return false;
        if (slice == end)
            return true;
    }
}

} // namespace nTARNSIM100
