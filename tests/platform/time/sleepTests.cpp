// Sleeping: never earlier than asked, not cut short by signals, and clear errors.
#include "wold/time/tTimerTimeWasterSleep.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <latch>
#include <thread>

namespace {

using tClock = std::chrono::steady_clock;
using tUnit = tTimerTimeUnit;

// Generous: sanitizers and a loaded machine make sleeps late, never early.
constexpr auto kLateBound = std::chrono::seconds(10);

struct tSleepCase
{
    // Becomes the end of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* name;
    u64 duration;
    tUnit unit;
    // The same duration in nanoseconds, written out by hand so that the sleeper's conversion is
    // checked against an independent value.
    std::chrono::nanoseconds atLeast;
};

class tSleepDurationTest : public ::testing::TestWithParam<tSleepCase>
{
};

TEST_P(tSleepDurationTest, SleepsAtLeastTheDuration)
{
    const tSleepCase& c = GetParam();
    const tTimerTimeWasterSleep sleeper;
    // Must start at 0, because an error already in the status makes sleep return without sleeping.
    i32 status = 0;
    // The steady clock is never set back, so the difference is real elapsed time even if the
    // system time changes during the test.
    const tClock::time_point start = tClock::now();
    sleeper.sleep(c.duration, c.unit, &status);
    const auto elapsed = tClock::now() - start;
    EXPECT_EQ(status, 0);
    EXPECT_GE(elapsed, c.atLeast);
    EXPECT_LT(elapsed, c.atLeast + kLateBound);
}

// The picosecond row worked out: 12000000001 / 1000 = 12000000.001 ns. Cutting off the fraction
// would allow a sleep shorter than asked, so at least 12000001 ns must pass.
INSTANTIATE_TEST_SUITE_P(
    Table, tSleepDurationTest,
    ::testing::Values(
        tSleepCase{"Zero", 0, tUnit::kMilliseconds, std::chrono::nanoseconds(0)},
        tSleepCase{"OneMillisecond", 1, tUnit::kMilliseconds, std::chrono::milliseconds(1)},
        tSleepCase{"Milliseconds", 20, tUnit::kMilliseconds, std::chrono::milliseconds(20)},
        tSleepCase{"Microseconds", 15000, tUnit::kMicroseconds, std::chrono::microseconds(15000)},
        tSleepCase{"Nanoseconds", 12000001, tUnit::kNanoseconds,
                   std::chrono::nanoseconds(12000001)},
        // Picoseconds round up to the next whole nanosecond.
        tSleepCase{"Picoseconds", 12000000001, tUnit::kPicoseconds,
                   std::chrono::nanoseconds(12000001)}),
    [](const ::testing::TestParamInfo<tSleepCase>& caseInfo) { return caseInfo.param.name; });

// Global because a signal handler is a plain function that cannot capture, and atomic because it
// runs on the sleeping thread while the test's thread reads the count.
std::atomic<int> gSignalsSeen{0};

// Runs in signal context, possibly in the middle of any library call. Keep it to the atomic
// increment: allocating, locking or using a test assertion here could deadlock.
void countSignal(int)
{
    gSignalsSeen.fetch_add(1);
}

TEST(tTimerTimeWasterSleepTest, SignalsDoNotShortenTheSleep)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = countSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: every signal interrupts the system sleep
    // The handler must be in place before the first pthread_kill, because the default action of
    // SIGUSR1 ends the whole process.
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    gSignalsSeen.store(0);

    std::atomic<bool> done{false};
    // Holds back the signals until the new thread is running.
    std::latch sleeping(1);
    i32 status = 0;
    // elapsed and status are plain variables written by the sleeper. They may be read only after
    // join, which orders the writes before the reads.
    tClock::duration elapsed{};
    std::thread sleeper([&] {
        sleeping.count_down();
        const tClock::time_point start = tClock::now();
        tTimerTimeWasterSleep().sleep(200, tUnit::kMilliseconds, &status);
        elapsed = tClock::now() - start;
        done.store(true);
    });
    sleeping.wait();
    // Pacing only: the sleeper is interrupted many times during its 200 ms.
    while (!done.load()) {
        // The sleeper may finish between the load and this call. Its handle is still valid then,
        // because the thread is not joined until after the loop.
        pthread_kill(sleeper.native_handle(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sleeper.join();
    // Restored only after the join, when no more signals are being sent to the sleeper.
    sigaction(SIGUSR1, &previous, nullptr);

    // Without at least one handled signal the duration checks would prove nothing about
    // interruption.
    EXPECT_GT(gSignalsSeen.load(), 0);
    EXPECT_EQ(status, 0);
    EXPECT_GE(elapsed, std::chrono::milliseconds(200));
    EXPECT_LT(elapsed, std::chrono::milliseconds(200) + kLateBound);
}

class tSleepRefusalTest : public ::testing::Test
{
protected:
    // The switch is static and so outlives the test. Resetting it here keeps a test that stops
    // early from disabling sleep for those that follow.
    void TearDown() override { tTimerTimeWasterSleep::setCanSleepForTest(true); }

    // Each call would sleep an hour if it did not return at once.
    static void expectReturnsAtOnce(u64 duration, tUnit unit, i32 statusIn, i32 statusOut)
    {
        i32 status = statusIn;
        const tClock::time_point start = tClock::now();
        tTimerTimeWasterSleep().sleep(duration, unit, &status);
        // A minute lies far above any scheduling delay and far below the shortest real sleep asked
        // for, an hour.
        EXPECT_LT(tClock::now() - start, std::chrono::minutes(1));
        EXPECT_EQ(status, statusOut);
    }
};

TEST_F(tSleepRefusalTest, AnErrorStatusMakesItDoNothing)
{
    expectReturnsAtOnce(1, tUnit::kHours, -50006, -50006);
    // This duration is itself invalid and would give -50001, as the next test shows. That -1 stays
    // means the incoming error is looked at before the arguments.
    expectReturnsAtOnce(~u64{0}, tUnit::kHours, -1, -1);
}

TEST_F(tSleepRefusalTest, UnlimitedDurationAndUnknownUnitAreInvalid)
{
    // The unlimited duration is refused for every unit, so the refusal cannot depend on an
    // overflow while converting.
    for (u32 unit = 0; unit < kTimerTimeUnitCount; ++unit)
        expectReturnsAtOnce(~u64{0}, static_cast<tUnit>(unit), 0, -50001);
    // kTimerTimeUnitCount is the first value past the last unit, the nearest one that must be
    // refused.
    expectReturnsAtOnce(1, static_cast<tUnit>(kTimerTimeUnitCount), 0, -50001);
    // A warning does not stop the call, and the new error replaces it.
    expectReturnsAtOnce(~u64{0}, tUnit::kSeconds, 50202, -50001);
}

TEST_F(tSleepRefusalTest, CannotSleepNowIsReported)
{
    const tTimerTimeWasterSleep sleeper;
    EXPECT_TRUE(sleeper.canSleepNow());
    tTimerTimeWasterSleep::setCanSleepForTest(false);
    EXPECT_FALSE(sleeper.canSleepNow());
    // While sleeping is switched off, a valid request returns at once with -50006 instead of
    // blocking.
    expectReturnsAtOnce(1, tUnit::kHours, 0, -50006);
    tTimerTimeWasterSleep::setCanSleepForTest(true);
    EXPECT_TRUE(sleeper.canSleepNow());
}

TEST(tTimerTimeWasterSleepTest, WarningIsKeptAndNullStatusIsAllowed)
{
    const tTimerTimeWasterSleep sleeper;
    EXPECT_EQ(sleeper.getResolutionTimeUnit(), tUnit::kNanoseconds);
    i32 warning = 50202;
    const tClock::time_point start = tClock::now();
    sleeper.sleep(2, tUnit::kMilliseconds, &warning);
    sleeper.sleep(2, tUnit::kMilliseconds, nullptr);
    // 2 ms + 2 ms = 4 ms: the sum is reached only if both calls slept, so neither the warning nor
    // the null status turned the sleep into a no-op.
    EXPECT_GE(tClock::now() - start, std::chrono::milliseconds(4));
    EXPECT_EQ(warning, 50202);
}

} // namespace
