// The time-out interface over a time-out timer.
#include "streams/tTimeoutTimerAdapter.h"

namespace nTARN100 {

namespace {

// The code an operation reports into: the caller's, or a local one.
struct tCode
{
    // Passes each time-out operation on to the wrapped timer, first replacing a null status with a
    // local code through tCode, so the timer gets a valid pointer. Each method tests for a missing
    // timer itself and then returns a fixed answer without setting a code.
    explicit tCode(i32* status) noexcept : pointer(status != nullptr ? status : &local) {}
    i32 local = 0;
    // May point at this object's own local, so a tCode must stay where it was built; a copy would
    // still point into the first one.
    i32* pointer;
};

} // namespace

tTimeoutTimerAdapter::~tTimeoutTimerAdapter() = default;

void tTimeoutTimerAdapter::start(i32* status) noexcept
{
    tCode code(status);
    if (_timer != nullptr)
        _timer->start(code.pointer);
}

void tTimeoutTimerAdapter::stop(i32* status) noexcept
{
    tCode code(status);
    if (_timer != nullptr)
        _timer->stop(code.pointer);
}

void tTimeoutTimerAdapter::reset() noexcept
{
    if (_timer != nullptr)
        _timer->reset();
}

u32 tTimeoutTimerAdapter::isRunning() const noexcept
{
    return _timer != nullptr ? _timer->isRunning() : 0;
}

u64 tTimeoutTimerAdapter::elapsed(tTimerTimeUnit unit, i32* status) const noexcept
{
    tCode code(status);
    return _timer != nullptr ? _timer->elapsed(unit, code.pointer) : 0;
}

u64 tTimeoutTimerAdapter::now(tTimerTimeUnit unit, i32* status) const noexcept
{
    tCode code(status);
    return _timer != nullptr ? _timer->now(unit, code.pointer) : 0;
}

void tTimeoutTimerAdapter::setTimeout(u64 value, tTimerTimeUnit unit, i32* status) noexcept
{
    tCode code(status);
    if (_timer != nullptr)
        _timer->setTimeout(value, unit, code.pointer);
}

u32 tTimeoutTimerAdapter::sleepUntilExpired(i32* status) noexcept
{
    tCode code(status);
    // Without a timer the 0 looks like a failed sleep, but the status stays unchanged.
    return _timer != nullptr ? _timer->sleepUntilExpired(code.pointer) : 0;
}

u32 tTimeoutTimerAdapter::isExpired(i32* status) const noexcept
{
    tCode code(status);
    // The 1 lets a loop that waits for expiry end when there is no timer to measure it.
    return _timer != nullptr ? _timer->isExpired(code.pointer) : 1;
}

u64 tTimeoutTimerAdapter::remaining(tTimerTimeUnit unit, i32* status) const noexcept
{
    tCode code(status);
    return _timer != nullptr ? _timer->remaining(unit, code.pointer) : 0;
}

} // namespace nTARN100
