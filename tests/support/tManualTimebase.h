// A timebase source for tests: a counter that steps, goes back or stalls on command.
#pragma once

#include "wold/time/iTimebaseSource.h"

#include <chrono>
#include <mutex>

// Installed as the process's timebase for as long as it lives (the source installed before is
// restored by the destructor). The counter is in nanoseconds. Stalled, it moves only when the
// test moves it; running, it also advances with the real monotonic clock from wherever it was
// set. All operations are thread-safe.
class tManualTimebase final : public iTimebaseSource
{
public:
    explicit tManualTimebase(u64 initialCounter = 0, bool running = false);
    ~tManualTimebase() override;
    tManualTimebase(const tManualTimebase&) = delete;
    tManualTimebase& operator=(const tManualTimebase&) = delete;

    u64 getCounterValue() const noexcept override;
    u64 getResolutionValue() const noexcept override { return 1; }
    tTimerTimeUnit getResolutionTimeUnit() const noexcept override
    {
        return tTimerTimeUnit::kNanoseconds;
    }

    void setCounter(u64 nanoseconds);
    // Saturates at all ones.
    void stepForward(u64 nanoseconds);
    // Moves the counter back (as a clock that is set back would); stops at 0.
    void stepBack(u64 nanoseconds);
    // The counter stops moving on its own.
    void stall();
    // The counter advances with the real clock again, from its current value.
    void resume();
    bool isStalled() const;

private:
    using tClock = std::chrono::steady_clock;

    u64 _valueLocked() const noexcept;
    void _setLocked(u64 nanoseconds) noexcept;

    mutable std::mutex _mutex;
    u64 _base;                  // ns; the counter at _anchor (running) or the counter (stalled)
    tClock::time_point _anchor; // real time at which the running counter read _base
    bool _running;
    iTimebaseSource* _previous;
};
