// A time-out for the position tests: a deadline on the steady clock, or none, or already past.
#pragma once

#include "brae/iTimerTimeout.h"
#include "wold/time/tTimerUtility.h"

#include <atomic>
#include <chrono>

// Only the operations the positions use are meaningful; the others keep the interface whole.
class tTestTimeout final : public nBRAE100::iTimerTimeout
{
public:
    using tClock = std::chrono::steady_clock;

    // Expires `milliseconds` after construction (or after restart); unlimited when negative.
    explicit tTestTimeout(long long milliseconds = -1) { restart(milliseconds); }

    void restart(long long milliseconds)
    {
        _unlimited = milliseconds < 0;
        _deadline = tClock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
    }

    void start(i32*) noexcept override {}
    void stop(i32*) noexcept override {}
    void reset() noexcept override {}
    u32 isRunning() const noexcept override { return 1; }
    u64 elapsed(tTimerTimeUnit, i32*) const noexcept override { return 0; }
    u64 now(tTimerTimeUnit unit, i32* status) const noexcept override
    {
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(tClock::now().time_since_epoch())
                .count();
        return tTimerUtility::convert(static_cast<u64>(ns), tTimerTimeUnit::kNanoseconds, unit,
                                      status);
    }
    void setTimeout(u64, tTimerTimeUnit, i32*) noexcept override {}
    u32 sleepUntilExpired(i32*) noexcept override { return 1; }
    u32 isExpired(i32* status) const noexcept override
    {
        if (status != nullptr && *status < 0)
            return 1;
        return !_unlimited && tClock::now() >= _deadline ? 1 : 0;
    }
    u64 remaining(tTimerTimeUnit unit, i32* status) const noexcept override
    {
        if (_unlimited)
            return ~u64{0};
        const auto left = _deadline - tClock::now();
        if (left.count() <= 0)
            return 0;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count() + 1;
        return tTimerUtility::convert(static_cast<u64>(ns), tTimerTimeUnit::kNanoseconds, unit,
                                      status);
    }

private:
    std::atomic<bool> _unlimited{true};
    tClock::time_point _deadline{};
};
