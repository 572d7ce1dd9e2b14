// An interruptible wait until a deadline that may lie far in the future.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace nTARNSIM100 {

// Waits on wake, with lock held, until deadline or until stop() is true; false when stop()
// ended it. Long waits go in slices of a second, so no deadline is handed to the platform
// beyond its range (time_point::max() waits until stop()).
template <class tStop>
bool waitInSlices(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                  std::chrono::steady_clock::time_point deadline, tStop stop)
{
    using tClock = std::chrono::steady_clock;
    for (;;) {
        const tClock::time_point now = tClock::now();
        const tClock::time_point slice =
            deadline - now > std::chrono::seconds(1) ? now + std::chrono::seconds(1) : deadline;
        if (wake.wait_until(lock, slice, stop))
            return false;
        if (slice == deadline)
            return true;
    }
}

} // namespace nTARNSIM100
