// The timers' counter: the real monotonic clock, and a test source that steps back and stalls.
#include "support/tManualTimebase.h"
#include "wold/time/tTimerTimeWasterSleep.h"
#include "wold/time/tTimerTimebaseEfficient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

namespace {

// Compares the timers' counter with the real monotonic clock, then puts a tManualTimebase in its
// place and checks the values read back. The source is shared by all tTimerTimebaseEfficient
// objects, so one built before a fake still reads that fake. A fake takes over on construction and
// hands back to the previous source on destruction, which makes block scope decide what is read.
// The last test swaps the source directly while other threads are reading.
u64 steadyNanoseconds()
{
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
}

// The wait is in real time even while a fake counter is installed. A failed assertion here returns
// only from this helper, and the calling test goes on.
void sleepMilliseconds(u64 milliseconds)
{
    i32 status = 0;
    tTimerTimeWasterSleep().sleep(milliseconds, tTimerTimeUnit::kMilliseconds, &status);
    ASSERT_EQ(status, 0);
}

TEST(tTimerTimebaseEfficientTest, CountsNanosecondsOfTheMonotonicClock)
{
    const tTimerTimebaseEfficient timebase;
    EXPECT_EQ(timebase.getResolutionValue(), 1u);
    EXPECT_EQ(timebase.getResolutionTimeUnit(), tTimerTimeUnit::kNanoseconds);

    const u64 steadyBefore = steadyNanoseconds();
    const u64 first = timebase.getCounterValue();
    u64 previous = first;
    for (int i = 0; i < 10000; ++i) {
        const u64 next = timebase.getCounterValue();
        // Equal values are allowed, since two reads can fall within one tick of the clock.
        ASSERT_GE(next, previous) << "the counter went backwards";
        previous = next;
    }
    // steady_clock reads the same clock, so the counter cannot lag behind it.
    EXPECT_GE(first, steadyBefore);
    sleepMilliseconds(20);
    // 20 ms are 20,000,000 ns. Only a lower bound is checked, because a sleep may overrun.
    EXPECT_GE(timebase.getCounterValue() - first, 20000000u);
}

TEST(tManualTimebaseTest, StalledCounterMovesOnlyWhenTold)
{
    tManualTimebase fake(1000);
    const tTimerTimebaseEfficient timebase;
    EXPECT_EQ(timebase.getCounterValue(), 1000u);
    EXPECT_TRUE(fake.isStalled());
    sleepMilliseconds(2);
    EXPECT_EQ(timebase.getCounterValue(), 1000u);

    fake.stepForward(500);
    EXPECT_EQ(timebase.getCounterValue(), 1500u);
    fake.stepBack(700);
    EXPECT_EQ(timebase.getCounterValue(), 800u);
    // 800 - 5000 would wrap around as an unsigned value; the counter stops at 0 instead.
    fake.stepBack(5000);
    EXPECT_EQ(timebase.getCounterValue(), 0u);
    // One below the largest u64, so a step of 10 would overflow; the counter stays at the maximum.
    fake.setCounter(~u64{0} - 1);
    fake.stepForward(10);
    EXPECT_EQ(timebase.getCounterValue(), ~u64{0});
    EXPECT_EQ(timebase.getResolutionValue(), 1u);
    EXPECT_EQ(timebase.getResolutionTimeUnit(), tTimerTimeUnit::kNanoseconds);
}

TEST(tManualTimebaseTest, RunningCounterFollowsTheClockUntilStalled)
{
    tManualTimebase fake(0, true);
    const tTimerTimebaseEfficient timebase;
    EXPECT_FALSE(fake.isStalled());
    sleepMilliseconds(5);
    const u64 running = timebase.getCounterValue();
    EXPECT_GE(running, 5000000u);

    // A step back is seen at once, as a clock set back would be.
    fake.stepBack(running);
    // Stepping back by the value just read leaves only the time that has passed since that read.
    EXPECT_LT(timebase.getCounterValue(), running);

    fake.stall();
    const u64 stalled = timebase.getCounterValue();
    sleepMilliseconds(5);
    EXPECT_EQ(timebase.getCounterValue(), stalled);

    fake.resume();
    sleepMilliseconds(5);
    EXPECT_GE(timebase.getCounterValue(), stalled + 5000000u);
}

TEST(tManualTimebaseTest, DestructionRestoresThePreviousSource)
{
    const tTimerTimebaseEfficient timebase;
    {
        tManualTimebase outer(100);
        {
            tManualTimebase inner(200);
            EXPECT_EQ(timebase.getCounterValue(), 200u);
        }
        EXPECT_EQ(timebase.getCounterValue(), 100u);
    }
    const u64 steadyBefore = steadyNanoseconds();
    EXPECT_GE(timebase.getCounterValue(), steadyBefore);
    // The call returns the source it replaces. Null stands for the real clock, so this shows that
    // neither fake is still installed.
    EXPECT_EQ(tTimerTimebaseEfficient::setSourceForTest(nullptr), nullptr);
}

TEST(tManualTimebaseTest, SourceCanBeSwappedWhileOtherThreadsRead)
{
    constexpr int kReaders = 3;
    // Outlives every reader, as the seam requires of a source.
    tManualTimebase fake(42);
    std::atomic<bool> stop{false};
    // Holds back the swaps until all three readers are running.
    std::latch started(kReaders);
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            const tTimerTimebaseEfficient timebase;
            started.count_down();
            while (!stop.load()) {
                // Either the fake's fixed value or the real clock, never anything torn.
                const u64 value = timebase.getCounterValue();
                if (value != 42) {
                    EXPECT_GE(value, 1000000u);
                }
            }
        });
    }
    started.wait();
    for (int i = 0; i < 1000; ++i) {
        // Each swap must return what the previous one installed. A round ends with the fake
        // installed again, as it began.
        EXPECT_EQ(tTimerTimebaseEfficient::setSourceForTest(nullptr), &fake);
        EXPECT_EQ(tTimerTimebaseEfficient::setSourceForTest(&fake), nullptr);
    }
    // Must come before the joins, as the readers loop until they see it.
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
}

} // namespace
