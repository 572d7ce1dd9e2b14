// Measuring one operation's time-out on the platform timebase.
#include "streams/tTimeoutTimer.h"

#include "moss/tStatus2.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/time/tTimerTimeWasterSleep.h"
#include "wold/time/tTimerUtility.h"

namespace nTARN100 {

namespace {

// Puts code into *status under the merge rule (an error stays; a warning only over success).
void raiseCode(i32* status, i32 code) noexcept
{
    *status = tStatus2::mergeCodes(*status, code);
}

} // namespace

// Measures running intervals as differences of timebase readings in the resolution unit and
// converts the sum to the caller's unit only when asked. start notes a reading, stop adds the
// interval to the accumulated time, and elapsed adds the running part without stopping. remaining
// and isExpired build on elapsed, and sleepUntilExpired loops over both.
u64 tTimeoutTimer::convert(u64 value, tTimerTimeUnit from, tTimerTimeUnit to, i32* status) noexcept
{
    i32 local = 0;
    i32* code = status != nullptr ? status : &local;
    if (*code < 0)
        return 0;
    return tTimerUtility::convert(value, from, to, code);
}

u64 tTimeoutTimer::_nowInResolution() const noexcept
{
    const u64 counter = _timebase.getCounterValue();
    const u64 resolution = _timebase.getResolutionValue();
    // Saturates instead of wrapping, and the zero test keeps the division defined. With a
    // resolution of 100 the largest counter that still fits is 184467440737095516; one more gives
    // all ones.
    if (resolution != 0 && counter > ~u64{0} / resolution)
        return ~u64{0};
    return counter * resolution;
}

void tTimeoutTimer::reset() noexcept
{
    _startCount = 0;
    _accumulated = 0;
    _running = 0;
}

void tTimeoutTimer::start(i32* status) noexcept
{
    i32 local = 0;
    i32* code = status != nullptr ? status : &local;
    if (*code < 0)
        return;
    if (_running != 0) {
        raiseCode(code, kStatusTimerState);
        return;
    }
    _startCount = _nowInResolution();
    _running = 1;
}

void tTimeoutTimer::stop(i32* status) noexcept
{
    i32 local = 0;
    i32* code = status != nullptr ? status : &local;
    const u64 now = _nowInResolution();
    if (_running != 0) {
        // Unsigned subtraction would wrap if the clock went back: start 500 and now 400 would add
        // nearly 2^64. That interval is left out, and the warning is set only over a plain
        // success.
        if (now >= _startCount)
            _accumulated += now - _startCount;
        else if (*code == 0)
            *code = kStatusClockWentBackwards;
    } else {
        raiseCode(code, kStatusTimerState);
    }
    // Reached on every path, even with an error in the status, so the timer can be started again
    // afterwards.
    _startCount = 0;
    _running = 0;
}

void tTimeoutTimer::setTimeout(u64 value, tTimerTimeUnit unit, i32* status) noexcept
{
    i32 local = 0;
    i32* code = status != nullptr ? status : &local;
    if (*code < 0)
        return;
    if (_running != 0) {
        raiseCode(code, kStatusTimerState);
        return;
    }
    _timeoutValue = value;
    _timeoutUnit = static_cast<u32>(unit);
    _timeoutSet = 1;
}

u64 tTimeoutTimer::now(tTimerTimeUnit unit, i32* status) const noexcept
{
    i32 local = 0;
    i32* code = status != nullptr ? status : &local;
    if (*code < 0)
        return 0;
    return convert(_nowInResolution(), _resolutionUnit(), unit, code);
}

u64 tTimeoutTimer::elapsed(tTimerTimeUnit unit, i32* status) const noexcept
{
    i32 local = 0;
    i32* code = status != nullptr ? status : &local;
    if (*code < 0)
        return 0;
    u64 total = _accumulated;
    if (_running != 0) {
        const u64 now = _nowInResolution();
        if (now >= _startCount)
            total += now - _startCount;
        else if (*code == 0)
            *code = kStatusClockWentBackwards;
    }
    // Summed first and converted once, so fractions are not lost per interval: on a microsecond
    // timebase two intervals of 600 give 1 ms, not 0.
    return convert(total, _resolutionUnit(), unit, code);
}

u64 tTimeoutTimer::remaining(tTimerTimeUnit unit, i32* status) const noexcept
{
    i32 local = 0;
    i32* code = status != nullptr ? status : &local;
    if (*code < 0)
        return 0;
    const u64 spent = elapsed(unit, code);
    const u64 limit = convert(_timeoutValue, static_cast<tTimerTimeUnit>(_timeoutUnit), unit, code);
    // The comparison also keeps the subtraction from wrapping. Both values are truncated to unit,
    // so 0 can come before expiry: 500 ms asked for in seconds has a limit of 0. isExpired
    // decides.
    if (*code < 0 || spent >= limit)
        return 0;
    return limit - spent;
}

u32 tTimeoutTimer::isExpired(i32* status) const noexcept
{
    i32 local = 0;
    i32* code = status != nullptr ? status : &local;
    if (*code < 0)
        return 1;
    // Compared in the time-out's own unit, truncated: the time-out never expires early.
    const u64 spent = elapsed(static_cast<tTimerTimeUnit>(_timeoutUnit), code);
    if (*code < 0)
        return 1;
    // A time-out of 0, which is also the initial value, has expired at once, even before start.
    return spent >= _timeoutValue ? 1 : 0;
}

u32 tTimeoutTimer::sleepUntilExpired(i32* status) noexcept
{
    i32 local = 0;
    i32* code = status != nullptr ? status : &local;
    if (*code < 0)
        return 0;
    // The elapsed time of a stopped timer does not grow, so the loop below might never end.
    if (_running == 0) {
        raiseCode(code, kStatusTimerNotRunning);
        return 0;
    }
    const tTimerTimeWasterSleep sleeper;
    for (;;) {
        // isExpired also answers 1 on an error; the code tells the two apart.
        if (isExpired(code) != 0)
            return *code < 0 ? 0 : 1;
        if (!sleeper.canSleepNow()) {
            raiseCode(code, kStatusTimerState);
            return 0;
        }
        // Slept in pieces of at most a second: an unlimited time-out has no finite remainder, and
        // a clock that is set while sleeping is noticed within a second.
        u64 left = remaining(sleeper.getResolutionTimeUnit(), code);
        const u64 piece =
            convert(1, tTimerTimeUnit::kSeconds, sleeper.getResolutionTimeUnit(), code);
        // With 2500 ms left the rounds sleep about 1000, 1000 and 500 ms, testing for expiry
        // between them.
        if (left > piece)
            left = piece;
        sleeper.sleep(left, sleeper.getResolutionTimeUnit(), code);
        if (*code < 0)
            return 0;
    }
}

} // namespace nTARN100
