// The operation time-out timer on a manual clock, and the adapter the positions see it through.
#include "streams/tTimeoutTimer.h"
#include "streams/tTimeoutTimerAdapter.h"
#include "support/tManualTimebase.h"
#include "wold/time/tTimerTimeWasterSleep.h"

#include <gtest/gtest.h>

#include <chrono>

using nTARN100::tTimeoutTimer;
using nTARN100::tTimeoutTimerAdapter;

namespace {

constexpr u64 kMs = 1'000'000; // nanoseconds

// The manual clock (stalled, in nanoseconds) is installed for the whole test.
class TimeoutTimer : public ::testing::Test
{
protected:
    // Starts at one second, which leaves room for the tests that step the clock back without going
    // below zero.
    tManualTimebase clock{1'000 * kMs};
    tTimeoutTimer timer;
    i32 code = 0;

    // The time-out is set before the start because a running timer refuses a new one. A failed
    // ASSERT_EQ returns from this helper only, not from the calling test.
    void arm(u64 value, tTimerTimeUnit unit)
    {
        timer.reset();
        timer.setTimeout(value, unit, &code);
        timer.start(&code);
        ASSERT_EQ(code, 0);
    }
};

} // namespace

TEST_F(TimeoutTimer, ZeroIsExpiredAtOnce)
{
    arm(0, tTimerTimeUnit::kMilliseconds);
    EXPECT_EQ(timer.isExpired(&code), 1u);
    EXPECT_EQ(timer.remaining(tTimerTimeUnit::kMilliseconds, &code), 0u);
    EXPECT_EQ(code, 0);
}

TEST_F(TimeoutTimer, HundredMillisecondsExpireAtHundredNotBefore)
{
    arm(100, tTimerTimeUnit::kMilliseconds);
    clock.stepForward(30 * kMs);
    EXPECT_EQ(timer.remaining(tTimerTimeUnit::kMilliseconds, &code), 70u);
    clock.stepForward(20 * kMs);
    EXPECT_EQ(timer.isExpired(&code), 0u);
    // 30 + 20 + 50 ms less one nanosecond have now passed, so the timer must still be unexpired.
    clock.stepForward(50 * kMs - 1);
    EXPECT_EQ(timer.isExpired(&code), 0u) << "one nanosecond short";
    EXPECT_EQ(timer.remaining(tTimerTimeUnit::kNanoseconds, &code), 1u);
    clock.stepForward(1);
    // Expiry includes the limit itself: elapsed equal to the time-out counts as expired.
    EXPECT_EQ(timer.isExpired(&code), 1u);
    EXPECT_EQ(timer.remaining(tTimerTimeUnit::kMicroseconds, &code), 0u);
    EXPECT_EQ(code, 0);
}

TEST_F(TimeoutTimer, StateErrors)
{
    arm(5, tTimerTimeUnit::kSeconds);
    clock.stepForward(10 * kMs);
    timer.start(&code);
    EXPECT_EQ(code, -50006) << "started while running";
    // Cleared because the timer does nothing over an error: with the code still negative, elapsed
    // would return 0 instead of 10.
    code = 0;
    EXPECT_EQ(timer.elapsed(tTimerTimeUnit::kMilliseconds, &code), 10u) << "first start kept";
    timer.setTimeout(1, tTimerTimeUnit::kSeconds, &code);
    EXPECT_EQ(code, -50006) << "new time-out while running";
    EXPECT_EQ(timer.getTimeoutValue(), 5u);
    code = 0;
    timer.stop(&code);
    EXPECT_EQ(code, 0);
    timer.stop(&code);
    EXPECT_EQ(code, -50006) << "stopped while stopped";
    i32 failed = -1;
    timer.start(&failed);
    EXPECT_EQ(timer.isRunning(), 0u) << "nothing over an error";
    // With an error passed in, the timer reports itself expired, so a loop waiting for expiry ends
    // instead of spinning on.
    EXPECT_EQ(timer.isExpired(&failed), 1u);
    EXPECT_EQ(timer.elapsed(tTimerTimeUnit::kNanoseconds, &failed), 0u);
    timer.stop(nullptr);
    EXPECT_EQ(timer.isRunning(), 0u);
}

TEST_F(TimeoutTimer, IntervalsAccumulateAndResetClearsThem)
{
    arm(1, tTimerTimeUnit::kSeconds);
    clock.stepForward(40 * kMs);
    timer.stop(&code);
    clock.stepForward(500 * kMs); // not running: not counted
    timer.start(&code);
    clock.stepForward(25 * kMs);
    timer.stop(&code);
    // 40 ms from the first interval plus 25 ms from the second; the 500 ms in between fell while
    // the timer was stopped.
    EXPECT_EQ(timer.elapsed(tTimerTimeUnit::kMilliseconds, &code), 65u);
    EXPECT_EQ(timer.elapsed(tTimerTimeUnit::kMicroseconds, &code), 65'000u);
    timer.reset();
    EXPECT_EQ(timer.elapsed(tTimerTimeUnit::kMilliseconds, &code), 0u);
    EXPECT_EQ(timer.getTimeoutValue(), 1u) << "the time-out stays";
    EXPECT_EQ(code, 0);
}

TEST_F(TimeoutTimer, ClockGoingBackwardsWarnsAndNeverGivesANegativeInterval)
{
    arm(100, tTimerTimeUnit::kMilliseconds);
    clock.stepForward(10 * kMs);
    timer.stop(&code);
    timer.start(&code);
    // The stop stored 10 ms and the second interval began at 1010 ms. The clock now reads 960 ms,
    // so the running part would be -50 ms and is counted as 0.
    clock.stepBack(50 * kMs);
    EXPECT_EQ(timer.elapsed(tTimerTimeUnit::kMilliseconds, &code), 10u)
        << "the running part counts as nothing";
    EXPECT_EQ(code, 50202);
    // A positive code is only a warning, so the timer still evaluates: 10 of 100 ms are used. A
    // negative code would have given 1.
    EXPECT_EQ(timer.isExpired(&code), 0u);
    code = 0;
    timer.stop(&code);
    EXPECT_EQ(code, 50202);
    EXPECT_EQ(timer.elapsed(tTimerTimeUnit::kNanoseconds, &code), 10 * kMs);
    // The start goes ahead over this earlier warning, and the stop after the backward step must
    // not replace it with 50202.
    i32 warned = 88800;
    timer.start(&warned);
    clock.stepBack(1);
    timer.stop(&warned);
    EXPECT_EQ(warned, 88800) << "stored only over success";
}

TEST_F(TimeoutTimer, UnlimitedNeverExpiresAndStaysUnlimitedInFinerUnits)
{
    // The largest u64 stands for no limit, whatever the unit.
    arm(~u64{0}, tTimerTimeUnit::kHours);
    clock.stepForward(~u64{0} / 2);
    EXPECT_EQ(timer.isExpired(&code), 0u);
    EXPECT_EQ(timer.remaining(tTimerTimeUnit::kHours, &code),
              ~u64{0} - timer.elapsed(tTimerTimeUnit::kHours, &code));
    // Scaling that many hours to nanoseconds would overflow. Kept at the largest u64 instead, the
    // limit less the elapsed 2^63 - 1 leaves 2^63, well above this bound.
    EXPECT_GT(timer.remaining(tTimerTimeUnit::kNanoseconds, &code), u64{1} << 62);
    EXPECT_EQ(code, 0);
}

TEST(TimeoutTimerConversion, ExactScalingsBothWays)
{
    i32 code = 0;
    // 1.5 seconds become 1: the conversion to a coarser unit cuts off the fraction.
    EXPECT_EQ(tTimeoutTimer::convert(1500, tTimerTimeUnit::kMilliseconds, tTimerTimeUnit::kSeconds,
                                     &code),
              1u);
    EXPECT_EQ(
        tTimeoutTimer::convert(2, tTimerTimeUnit::kMinutes, tTimerTimeUnit::kMilliseconds, &code),
        120'000u);
    EXPECT_EQ(tTimeoutTimer::convert(7, tTimerTimeUnit::kSeconds, tTimerTimeUnit::kSeconds, &code),
              7u);
    // An incoming error gives 0 even where the units match and no scaling is needed.
    i32 failed = -3;
    EXPECT_EQ(
        tTimeoutTimer::convert(7, tTimerTimeUnit::kSeconds, tTimerTimeUnit::kSeconds, &failed), 0u);
}

TEST(TimeoutTimerSleep, NotRunningOrNotAllowedToSleep)
{
    tTimeoutTimer timer;
    i32 code = 0;
    EXPECT_EQ(timer.sleepUntilExpired(&code), 0u);
    EXPECT_EQ(code, -50104);
    code = 0;
    timer.setTimeout(1, tTimerTimeUnit::kSeconds, &code);
    timer.start(&code);
    tTimerTimeWasterSleep::setCanSleepForTest(false);
    EXPECT_EQ(timer.sleepUntilExpired(&code), 0u);
    // The switch is static and not tied to this timer, so it is put back before later tests need
    // to sleep.
    tTimerTimeWasterSleep::setCanSleepForTest(true);
    EXPECT_EQ(code, -50006);
}

TEST(TimeoutTimerSleep, SleepsOnTheRealClockUntilExpiredNeverLess)
{
    tTimeoutTimer timer;
    i32 code = 0;
    timer.setTimeout(20, tTimerTimeUnit::kMilliseconds, &code);
    // Taken before the start, so the measured span covers the timer's whole interval. Only the
    // lower bound is checked, as a sleep may run late on a busy machine.
    const auto began = std::chrono::steady_clock::now();
    timer.start(&code);
    EXPECT_EQ(timer.sleepUntilExpired(&code), 1u);
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(20));
    EXPECT_EQ(timer.isExpired(&code), 1u);
    EXPECT_EQ(code, 0);
}

TEST(TimeoutTimerAdapter, ForwardsEveryOperationAndAcceptsNullStatus)
{
    // The clock starts at 0, so now and elapsed both read 4 ms after the first step.
    tManualTimebase clock(0);
    tTimeoutTimer timer;
    tTimeoutTimerAdapter adapter(&timer);
    nBRAE100::iTimerTimeout& timeout = adapter;
    i32 code = 0;
    timeout.setTimeout(10, tTimerTimeUnit::kMilliseconds, nullptr);
    EXPECT_EQ(timer.getTimeoutValue(), 10u);
    timeout.start(&code);
    EXPECT_EQ(timeout.isRunning(), 1u);
    clock.stepForward(4 * kMs);
    EXPECT_EQ(timeout.elapsed(tTimerTimeUnit::kMilliseconds, nullptr), 4u);
    EXPECT_EQ(timeout.remaining(tTimerTimeUnit::kMilliseconds, &code), 6u);
    EXPECT_EQ(timeout.now(tTimerTimeUnit::kMilliseconds, &code), 4u);
    EXPECT_EQ(timeout.isExpired(nullptr), 0u);
    clock.stepForward(6 * kMs);
    EXPECT_EQ(timeout.isExpired(&code), 1u);
    // Returns at once because the time-out has passed; nothing would advance the manual clock
    // during a sleep.
    EXPECT_EQ(timeout.sleepUntilExpired(&code), 1u);
    // Expiry does not stop the timer, so this start is still refused, and code stays 0 for the
    // final check.
    timeout.start(nullptr); // the -50006 goes to a local code
    timeout.stop(&code);
    EXPECT_EQ(timeout.isRunning(), 0u);
    timeout.reset();
    EXPECT_EQ(timer.elapsed(tTimerTimeUnit::kNanoseconds, &code), 0u);
    EXPECT_EQ(code, 0);

    // Without a timer the adapter answers as expired with nothing remaining, so a caller does not
    // wait for an expiry that cannot come.
    tTimeoutTimerAdapter empty(nullptr);
    EXPECT_EQ(empty.isExpired(nullptr), 1u);
    EXPECT_EQ(empty.remaining(tTimerTimeUnit::kSeconds, nullptr), 0u);
}
