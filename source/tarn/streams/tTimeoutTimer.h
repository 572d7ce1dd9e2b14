// The stopwatch that bounds all the waits of one blocking operation by a single time-out.
#pragma once

#include "wold/base/types.h"
#include "wold/time/tTimerTimeUnit.h"
#include "wold/time/tTimerTimebaseEfficient.h"

namespace nTARN100 {

// Times are u64 counts in a tTimerTimeUnit; internally the timebase's resolution unit. An
// unlimited time-out is all ones in hours, which never expires. A timer belongs to one
// operation at a time and is used from that operation's thread.
//
// Every status is the bare code and may be null (a local code is used then). Operations do
// nothing (returning 0) when the status already holds an error, except stop, which always stops,
// and isExpired, which then answers 1 so that no wait goes on after a failure.
class tTimeoutTimer
{
public:
    tTimeoutTimer() noexcept = default;

    // Clears the elapsed time and the running state; the time-out stays.
    void reset() noexcept;
    // -50006 when already running (the first start count is kept).
    void start(i32* status) noexcept;
    // Adds the running interval; -50006 when not running, warning 50202 when the clock went back.
    void stop(i32* status) noexcept;
    // -50006 while running.
    void setTimeout(u64 value, tTimerTimeUnit unit, i32* status) noexcept;

    // The timebase's reading in unit.
    u64 now(tTimerTimeUnit unit, i32* status) const noexcept;
    // All start-stop intervals, the running one included, in unit; warning 50202 (and 0 for the
    // running part) when the clock is below the start count.
    u64 elapsed(tTimerTimeUnit unit, i32* status) const noexcept;
    // Time left in unit; 0 once expired.
    u64 remaining(tTimerTimeUnit unit, i32* status) const noexcept;
    // 1 when the elapsed time in the time-out's unit has reached the time-out.
    u32 isExpired(i32* status) const noexcept;
    // Sleeps until expired and returns 1; 0 with -50104 when not running, with -50006 when the
    // thread cannot sleep now.
    u32 sleepUntilExpired(i32* status) noexcept;

    u32 isRunning() const noexcept { return _running; }
    u64 getTimeoutValue() const noexcept { return _timeoutValue; }
    tTimerTimeUnit getTimeoutUnit() const noexcept
    {
        return static_cast<tTimerTimeUnit>(_timeoutUnit);
    }
    u32 isTimeoutSet() const noexcept { return _timeoutSet; }

    // Exact integer conversion between units: divided towards coarser units, multiplied
    // (saturating, so unlimited stays unlimited) towards finer ones; 0 when status holds an error.
    static u64 convert(u64 value, tTimerTimeUnit from, tTimerTimeUnit to, i32* status) noexcept;

private:
    tTimerTimeUnit _resolutionUnit() const noexcept { return _timebase.getResolutionTimeUnit(); }
    u64 _nowInResolution() const noexcept;

    tTimerTimebaseEfficient _timebase;
    u64 _startCount = 0;  // resolution units, the reading at the last start
    u64 _accumulated = 0; // resolution units collected by earlier intervals
    u32 _running = 0;
    u64 _timeoutValue = 0;
    u32 _timeoutUnit = 0; // a tTimerTimeUnit
    u32 _timeoutSet = 0;
};

} // namespace nTARN100
