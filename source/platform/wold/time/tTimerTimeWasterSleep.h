// Puts the calling thread to sleep for a given time, never waking early.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/time/tTimerTimeUnit.h"

// Stateless; any thread may sleep at any time.
class TARN_PLATFORM_EXPORT tTimerTimeWasterSleep
{
public:
    // Whether the calling context may block; always true unless a test has said otherwise.
    bool canSleepNow() const noexcept;

    // Blocks the calling thread for at least `duration` in `unit`, measured on the monotonic
    // clock (picoseconds are rounded up to whole nanoseconds). Signals delivered meanwhile do
    // not shorten the sleep. A duration of 0 returns at once. Durations too long for one
    // system sleep are slept in pieces. Does nothing when *status holds an error. Raises -50001
    // for an all-ones duration (an unlimited sleep cannot be meant) or a unit out of range, and
    // -50006 when canSleepNow() is false. status may be null. With virtual time on the sleep is
    // a wait on the virtual clock.
    void sleep(u64 duration, tTimerTimeUnit unit, i32* status) const noexcept;

    // The finest unit in which sleep() is meaningful.
    tTimerTimeUnit getResolutionTimeUnit() const noexcept { return tTimerTimeUnit::kNanoseconds; }

    // Makes canSleepNow() answer canSleep in every thread until called again.
    static void setCanSleepForTest(bool canSleep) noexcept;
};
