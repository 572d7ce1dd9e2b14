// The virtual clock: when time moves, in which order waiters are released, scheduled actions,
// deadlocks, and the platform's timebase, sleep and sync waits on the process clock.
#include "wold/sync/syncObjects.h"
#include "wold/time/tTimerTimeWasterSleep.h"
#include "wold/time/tTimerTimebaseEfficient.h"
#include "wold/time/tVirtualClock.h"
#include "wold/time/tVirtualClockParticipant.h"
#include "wold/time/tWOLDSysInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr u64 kSecond = 1'000'000'000;

// Real-time wait (generous) until the clock has `count` blocked waiters.
bool waitForBlocked(const tVirtualClock& clock, u32 count)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (clock.getBlockedCount() != count) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Threads on reserved tickets (so their order is that of the vector) that each run body(i). All
// are reserved before any starts: the clock must not move while some have yet to take part.
template <class tBody>
void runParticipants(tVirtualClock& clock, u32 count, tBody body)
{
    std::vector<u64> tickets;
    for (u32 i = 0; i < count; ++i)
        tickets.push_back(clock.reserveParticipant());
    std::vector<std::thread> threads;
    for (u32 i = 0; i < count; ++i) {
        const u64 ticket = tickets[i];
        threads.emplace_back([&clock, ticket, i, &body] {
            clock.adoptParticipant(ticket);
            body(i);
            clock.removeParticipant();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

TEST(tVirtualClockTest, TimeStandsStillWhileAParticipantRuns)
{
    tVirtualClock clock;
    tVirtualClockParticipant self(&clock);
    std::atomic<u64> wokeAt{0};
    const u64 ticket = clock.reserveParticipant();
    std::thread sleeper([&] {
        clock.adoptParticipant(ticket);
        clock.sleepUntil(100);
        wokeAt = clock.now();
        clock.removeParticipant();
    });
    ASSERT_TRUE(waitForBlocked(clock, 1));
    // The sleeper is blocked, but this participant runs: no time passes, however long it takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(clock.now(), 0u);
    EXPECT_EQ(wokeAt.load(), 0u);
    clock.sleepUntil(50);
    EXPECT_EQ(clock.now(), 50u);
    EXPECT_EQ(wokeAt.load(), 0u);
    clock.sleepUntil(200);
    EXPECT_EQ(clock.now(), 200u);
    EXPECT_EQ(wokeAt.load(), 100u);
    sleeper.join();
}

TEST(tVirtualClockTest, ReleasesTheEarliestDeadlineFirst)
{
    tVirtualClock clock;
    const u64 deadlines[] = {300, 100, 250, 200};
    std::mutex mutex;
    std::vector<std::pair<u64, u64>> woke; // (deadline, time of waking)
    runParticipants(clock, 4, [&](u32 i) {
        clock.sleepUntil(deadlines[i]);
        const std::lock_guard<std::mutex> guard(mutex);
        woke.emplace_back(deadlines[i], clock.now());
    });
    const std::vector<std::pair<u64, u64>> expected = {
        {100, 100}, {200, 200}, {250, 250}, {300, 300}};
    EXPECT_EQ(woke, expected);
}

std::vector<u32> tieOrder(u64 seed)
{
    tVirtualClock clock(seed);
    std::mutex mutex;
    std::vector<u32> order;
    runParticipants(clock, 6, [&](u32 i) {
        clock.sleepUntil(kSecond);
        const std::lock_guard<std::mutex> guard(mutex);
        order.push_back(i);
    });
    return order;
}

TEST(tVirtualClockTest, TiesAreReleasedOneByOneInTheSeedsOrder)
{
    std::vector<std::vector<u32>> orders;
    for (u64 seed = 1; seed <= 8; ++seed) {
        const std::vector<u32> first = tieOrder(seed);
        ASSERT_EQ(first.size(), 6u);
        EXPECT_EQ(tieOrder(seed), first) << "seed " << seed << " replayed differently";
        orders.push_back(first);
    }
    bool differ = false;
    for (const std::vector<u32>& order : orders)
        differ = differ || order != orders.front();
    EXPECT_TRUE(differ) << "eight seeds gave one order";
}

TEST(tVirtualClockTest, AWokenWaiterRunsBeforeTheClockMovesOn)
{
    // The waker blocks again at once with a far deadline; the woken waiter must still see the
    // time of the wake, never the waker's deadline or its own.
    for (int round = 0; round < 200; ++round) {
        tVirtualClock clock(static_cast<u64>(round));
        std::atomic<bool> ready{false};
        std::atomic<u64> seen{0};
        std::atomic<bool> held{false};
        runParticipants(clock, 2, [&](u32 i) {
            if (i == 0) {
                held = clock.waitUntil(&ready, 1000, [&] { return ready.load(); });
                seen = clock.now();
            } else {
                clock.sleepUntil(10);
                ready = true;
                clock.wake(&ready);
                clock.sleepUntil(5000);
            }
        });
        ASSERT_TRUE(held.load()) << "round " << round;
        ASSERT_EQ(seen.load(), 10u) << "round " << round;
    }
}

TEST(tVirtualClockTest, RunsScheduledActionsAtTheirTime)
{
    tVirtualClock clock;
    std::atomic<bool> cancelled{false};
    std::atomic<u64> actionAt{0};
    clock.schedule(1800 * kSecond, [&] {
        actionAt = clock.now();
        cancelled = true;
        clock.wake(&cancelled);
    });
    tVirtualClockParticipant self(&clock);
    EXPECT_TRUE(clock.waitUntil(&cancelled, 3600 * kSecond, [&] { return cancelled.load(); }));
    EXPECT_EQ(actionAt.load(), 1800 * kSecond);
    EXPECT_EQ(clock.now(), 1800 * kSecond);
    // Without an action the same wait ends at its deadline.
    cancelled = false;
    EXPECT_FALSE(clock.waitUntil(&cancelled, 3600 * kSecond, [&] { return cancelled.load(); }));
    EXPECT_EQ(clock.now(), 3600 * kSecond);
}

TEST(tVirtualClockTest, ReportsParticipantsThatAllWaitWithoutDeadline)
{
    tVirtualClock clock;
    struct tSeen
    {
        std::atomic<u32> calls{0};
        std::atomic<u32> participants{0};
    } seen;
    clock.setDeadlockHandler(
        [](u64, u32 participants, void* context) {
            auto* s = static_cast<tSeen*>(context);
            s->participants = participants;
            s->calls.fetch_add(1);
        },
        &seen);
    std::atomic<bool> released{false};
    std::thread outsider([&] {
        // Not a participant: only once both have blocked is there a deadlock to report.
        while (seen.calls.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        released = true;
        clock.wake(&released);
    });
    runParticipants(clock, 2, [&](u32) {
        EXPECT_TRUE(clock.waitUntil(&released, tVirtualClock::kNoDeadline,
                                    [&] { return released.load(); }));
    });
    outsider.join();
    EXPECT_EQ(seen.calls.load(), 1u);
    EXPECT_EQ(seen.participants.load(), 2u);
    EXPECT_EQ(clock.now(), 0u);
}

TEST(tVirtualClockDeathTest, AbortsOnADeadlockWithoutHandler)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            tVirtualClock clock;
            tVirtualClockParticipant self(&clock);
            clock.waitUntil(&clock, tVirtualClock::kNoDeadline, [] { return false; });
        },
        "deadlock");
}

TEST(tVirtualClockTest, ProcessClockDrivesTheTimebaseSleepSyncWaitsAndWallClock)
{
    ASSERT_EQ(tVirtualClock::active(), nullptr) << "real time is the default";
    const u64 realBefore = tTimerTimebaseEfficient().getCounterValue();
    tVirtualClock& clock = tVirtualClock::enable(3);
    {
        std::optional<tVirtualClockParticipant> self(std::in_place);
        ASSERT_EQ(self->getClock(), &clock);
        const tTimerTimebaseEfficient timebase;
        EXPECT_EQ(timebase.getCounterValue(), 0u);
        EXPECT_EQ(tWOLDSysInfo::getTime(),
                  tSSTimeAbsolute(tSSTimeValue(tVirtualClock::kEpochSeconds, 0)));

        // An hour's sleep passes in no real time and exactly in virtual time.
        const auto realStart = std::chrono::steady_clock::now();
        i32 status = 0;
        tTimerTimeWasterSleep().sleep(1, tTimerTimeUnit::kHours, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(timebase.getCounterValue(), 3600 * kSecond);
        EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(20));

        // A sync event's time-out expires in virtual time; a signal wakes the waiter at the time
        // of the signal.
        tSyncParameters parameters;
        parameters.words[0] = 2;
        iSync* event = syncOpen(parameters, &status);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->wait(500, &status), 0u);
        EXPECT_EQ(clock.now(), 3600 * kSecond + 500'000'000);
        const u64 ticket = clock.reserveParticipant();
        std::thread signaller([&] {
            clock.adoptParticipant(ticket);
            clock.sleepUntil(clock.now() + 7);
            i32 code = 0;
            event->signal(&code);
            clock.sleepUntil(tVirtualClock::kNoDeadline - 1);
            clock.removeParticipant();
        });
        const u64 before = clock.now();
        EXPECT_EQ(event->wait(iSync::kWaitForever, &status), 1u);
        EXPECT_EQ(clock.now(), before + 7);
        EXPECT_EQ(status, 0);
        // The signaller sleeps far ahead; this participant's leaving lets it run to the end.
        self.reset();
        signaller.join();
        syncClose(event, &status);
    }
    tVirtualClock::disable();
    EXPECT_EQ(tVirtualClock::active(), nullptr);
    EXPECT_GE(tTimerTimebaseEfficient().getCounterValue(), realBefore);
}

} // namespace
