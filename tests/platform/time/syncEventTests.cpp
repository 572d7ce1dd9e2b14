// Events: automatic and manual reset, remembered signals, one waiter per auto-reset signal.
#include "syncTestSupport.h"

#include <atomic>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

constexpr u32 kForever = iSync::kWaitForever;

TEST(tSyncEventTest, AutoResetRemembersOneSignalForOneWait)
{
    tSyncPointer event = openSync(kAutoEvent);
    i32 status = 0;
    // A timeout of 0 polls. The result is 1 when the signal was obtained and 0 when not, and
    // coming away without one is no error, so status stays 0.
    EXPECT_EQ(event->wait(0, &status), 0u);
    event->signal(&status);
    event->signal(&status);
    EXPECT_EQ(event->wait(0, &status), 1u);
    EXPECT_EQ(event->wait(0, &status), 0u) << "two signals before a wait are one";
    event->signal(&status);
    // reset discards a signal that no wait has taken yet, so the next poll finds nothing.
    event->reset(&status);
    EXPECT_EQ(event->wait(0, &status), 0u);
    // One check at the end is enough: an error from an earlier call would stay in the status, as
    // later calls leave an error in place.
    EXPECT_EQ(status, 0);

    tSyncPointer signalled = openSync(kSignalledAutoEvent);
    // An event opened as signalled behaves as if one signal had come before the first wait, and
    // that wait uses it up.
    EXPECT_EQ(signalled->wait(0, &status), 1u);
    EXPECT_EQ(signalled->wait(0, &status), 0u);
    EXPECT_EQ(status, 0);
}

TEST(tSyncEventTest, ManualResetStaysSignalledUntilReset)
{
    tSyncPointer event = openSync(kManualEvent);
    i32 status = 0;
    EXPECT_EQ(event->wait(0, &status), 0u);
    event->signal(&status);
    EXPECT_EQ(event->wait(0, &status), 1u);
    // Waiting without limit is deliberate: had the previous wait consumed the signal, this one
    // would hang.
    EXPECT_EQ(event->wait(kForever, &status), 1u);
    event->reset(&status);
    EXPECT_EQ(event->wait(0, &status), 0u);
    EXPECT_EQ(status, 0);

    tSyncPointer signalled = openSync(kSignalledManualEvent);
    EXPECT_EQ(signalled->wait(0, &status), 1u);
    EXPECT_EQ(signalled->wait(0, &status), 1u);
    EXPECT_EQ(status, 0);
}

TEST(tSyncEventTest, EachAutoResetSignalReleasesExactlyOneWaiter)
{
    constexpr u32 kWaiters = 4;
    tSyncPointer event = openSync(kAutoEvent);
    std::atomic<u32> woken{0};
    // Lets the test's thread block until a waiter has recorded its wake-up. The waiter adds to
    // woken before it releases, so the count read after acquire includes it.
    std::counting_semaphore<kWaiters> wokenSignal(0);
    std::vector<std::thread> waiters;
    for (u32 w = 0; w < kWaiters; ++w) {
        waiters.emplace_back([&] {
            i32 status = 0;
            EXPECT_EQ(event->wait(kForever, &status), 1u);
            EXPECT_EQ(status, 0);
            woken.fetch_add(1);
            wokenSignal.release();
        });
    }
    // All four must be blocked before the first signal. A thread still on its way could otherwise
    // take a signal through the fast path and spoil the count of those left.
    ASSERT_TRUE(waitForWaiters(event.get(), kWaiters));
    for (u32 round = 1; round <= kWaiters; ++round) {
        i32 status = 0;
        // One signal per round, and the next only after this one was taken, because two signals
        // before a wait merge into one. After round 1, woken is 1 and three waiters remain.
        event->signal(&status);
        wokenSignal.acquire();
        ASSERT_TRUE(waitForWaiters(event.get(), kWaiters - round));
        // The signal was consumed by the one waiter that left, not kept or handed to two.
        EXPECT_EQ(woken.load(), round);
        // Polls for a leftover: if the signal had been kept as well as handed over, this would
        // return 1.
        EXPECT_EQ(event->wait(0, &status), 0u);
        EXPECT_EQ(status, 0);
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), kWaiters);
}

TEST(tSyncEventTest, ManualResetSignalReleasesEveryWaiter)
{
    constexpr u32 kWaiters = 4;
    tSyncPointer event = openSync(kManualEvent);
    std::vector<std::thread> waiters;
    std::atomic<u32> woken{0};
    for (u32 w = 0; w < kWaiters; ++w) {
        waiters.emplace_back([&] {
            i32 status = 0;
            if (event->wait(kForever, &status) == 1)
                woken.fetch_add(1);
            EXPECT_EQ(status, 0);
        });
    }
    // Ensures that the single signal below has to wake blocked threads, instead of merely letting
    // late ones pass an event that is already set.
    ASSERT_TRUE(waitForWaiters(event.get(), kWaiters));
    i32 status = 0;
    event->signal(&status);
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), kWaiters);
    // Releasing four waiters did not use up the signal; only reset clears it.
    EXPECT_EQ(event->wait(0, &status), 1u);
    EXPECT_EQ(status, 0);
}

TEST(tSyncEventTest, StatusDecidesWhetherAnOperationRuns)
{
    tSyncPointer event = openSync(kSignalledAutoEvent);
    i32 error = -50006;
    // The event is signalled, yet the result is 0: an error in the status keeps the call from
    // running, so it neither takes the signal nor blocks.
    EXPECT_EQ(event->wait(kForever, &error), 0u);
    event->reset(&error);
    event->signal(&error);
    EXPECT_EQ(error, -50006);
    i32 warning = 50202;
    EXPECT_EQ(event->wait(0, &warning), 1u) << "the error left the signal untouched";
    EXPECT_EQ(warning, 50202);
    // A null status means no incoming error, so the calls run as usual and only the reporting is
    // dropped.
    event->signal(nullptr);
    EXPECT_EQ(event->wait(0, nullptr), 1u);
}

} // namespace
