// The time-out that bounds every wait of one blocking operation, as the buffer positions see it.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/time/tTimerTimeUnit.h"

namespace nBRAE100 {

// The owner of an operation arms the time-out (reset, setTimeout, start) and stops it afterwards;
// a buffer position consults it whenever it would block (isExpired, remaining, sleepUntilExpired).
// One time-out belongs to one operation at a time and is used from that operation's thread.
//
// Every status is the bare i32 code; a null pointer is allowed and stands for a local code that
// the caller does not see. Operations that take a status do nothing (returning 0) when it already
// holds an error, except stop, which always stops. The order of the operations below is the
// order of the interface's slots and is shared with components built separately: append, never
// reorder.
class TARN_PLATFORM_EXPORT iTimerTimeout
{
public:
    // The unlimited time-out: every bit set, in the coarsest unit.
    static constexpr u64 kUnlimitedValue = ~u64{0};
    static constexpr tTimerTimeUnit kUnlimitedUnit = tTimerTimeUnit::kHours;

    virtual ~iTimerTimeout();
    // Starts measuring; -50006 when already running.
    virtual void start(i32* status) noexcept = 0;
    // Adds the running interval to the elapsed time; -50006 when not running, warning 50202 when
    // the clock went backwards.
    virtual void stop(i32* status) noexcept = 0;
    // Clears the elapsed time and the running state; the time-out itself stays.
    virtual void reset() noexcept = 0;
    // 1 between start and stop, else 0.
    virtual u32 isRunning() const noexcept = 0;
    // Time collected by all start-stop intervals, including the running one, in unit.
    virtual u64 elapsed(tTimerTimeUnit unit, i32* status) const noexcept = 0;
    // The clock's current reading in unit.
    virtual u64 now(tTimerTimeUnit unit, i32* status) const noexcept = 0;
    // The bound of the operation: 0 for no waiting at all, kUnlimitedValue in kUnlimitedUnit for
    // none; -50006 while running.
    virtual void setTimeout(u64 value, tTimerTimeUnit unit, i32* status) noexcept = 0;
    // Sleeps until the time-out has expired and returns 1; 0 with -50104 when not running, with
    // -50006 when the caller's thread cannot sleep.
    virtual u32 sleepUntilExpired(i32* status) noexcept = 0;
    // 1 when the elapsed time has reached the time-out (and whenever status holds an error).
    virtual u32 isExpired(i32* status) const noexcept = 0;
    // Time left before the time-out expires in unit, 0 once it has.
    virtual u64 remaining(tTimerTimeUnit unit, i32* status) const noexcept = 0;

protected:
    iTimerTimeout() = default;
    iTimerTimeout(const iTimerTimeout&) = default;
    iTimerTimeout& operator=(const iTimerTimeout&) = default;
};

} // namespace nBRAE100
