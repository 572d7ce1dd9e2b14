// Sync-object lifetime: parameters, handles, closing while others wait, use after close.
#include "syncTestSupport.h"

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

constexpr u32 kForever = iSync::kWaitForever;

class tValidParametersTest : public ::testing::TestWithParam<tSyncParameters>
{
};

TEST_P(tValidParametersTest, OpenAnObject)
{
    i32 status = 0;
    iSync* sync = syncOpen(GetParam(), &status);
    EXPECT_NE(sync, nullptr);
    EXPECT_EQ(status, 0);
    syncClose(sync, &status);
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, tValidParametersTest,
                         ::testing::Values(kReentrantLock, kPlainLock, kAutoEvent, kManualEvent,
                                           kSignalledAutoEvent, kSignalledManualEvent));

class tBadParametersTest : public ::testing::TestWithParam<tSyncParameters>
{
};

TEST_P(tBadParametersTest, AreRefused)
{
    // Tried with a clean status, a warning and a null status in turn. In the last case the null
    // pointer is the only sign of the refusal.
    i32 status = 0;
    EXPECT_EQ(syncOpen(GetParam(), &status), nullptr);
    EXPECT_EQ(status, -50001);
    status = 50202;
    EXPECT_EQ(syncOpen(GetParam(), &status), nullptr);
    EXPECT_EQ(status, -50001) << "an error replaces a warning";
    EXPECT_EQ(syncOpen(GetParam(), nullptr), nullptr);
}

// Each row is a complete block of six words. Rows with a nonzero value among the last three, such
// as the 7 at the end, make sure that a block is not accepted on its leading words alone.
INSTANTIATE_TEST_SUITE_P(
    Words, tBadParametersTest,
    ::testing::Values(tSyncParameters{{0, 0, 0, 0, 0, 0}}, tSyncParameters{{3, 0, 0, 0, 0, 0}},
                      tSyncParameters{{0xFFFFFFFF, 0, 2, 0, 0, 0}},
                      tSyncParameters{{1, 1, 2, 0, 0, 0}}, tSyncParameters{{1, 0, 1, 0, 0, 0}},
                      tSyncParameters{{1, 0, 3, 0, 0, 0}}, tSyncParameters{{1, 0, 2, 1, 0, 0}},
                      tSyncParameters{{1, 0, 2, 0, 0, 1}}, tSyncParameters{{2, 2, 0, 0, 0, 0}},
                      tSyncParameters{{2, 0, 2, 0, 0, 0}}, tSyncParameters{{2, 0, 0, 0, 1, 0}},
                      tSyncParameters{{2, 1, 1, 0, 0, 7}}));

TEST(tSyncLifetimeTest, OpenRespectsTheIncomingStatus)
{
    i32 status = -50006;
    // With an error coming in nothing is opened, and the earlier error is kept rather than
    // replaced.
    EXPECT_EQ(syncOpen(kAutoEvent, &status), nullptr);
    EXPECT_EQ(status, -50006);
    status = 50202;
    iSync* sync = syncOpen(kAutoEvent, &status);
    // A warning, unlike an error, lets the open go ahead and is still there afterwards, through
    // the close as well.
    EXPECT_NE(sync, nullptr);
    EXPECT_EQ(status, 50202);
    syncClose(sync, &status);
    EXPECT_EQ(status, 50202);
}

TEST(tSyncLifetimeTest, HandleFindsTheSameObject)
{
    tSyncPointer event = openSync(kAutoEvent);
    tSyncPointer other = openSync(kAutoEvent);
    i32 status = 0;
    const tSyncHandle handle = event->getHandle(0, &status);
    // A value-initialized handle stands for no handle, so a real object must never be given one.
    EXPECT_NE(handle, tSyncHandle{});
    EXPECT_NE(handle, other->getHandle(0, &status));
    EXPECT_EQ(handle, event->getHandle(0, &status)) << "stable";

    // The partner is a second pointer to the same object and is closed separately from event.
    tSyncPointer partner(syncFromHandle(handle, &status));
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->getHandle(0, &status), handle);
    // Signals cross in both directions, from partner to event here and back below, which shows
    // shared state rather than a copy. The poll of other must stay empty.
    partner->signal(&status);
    EXPECT_EQ(event->wait(0, &status), 1u);
    EXPECT_EQ(other->wait(0, &status), 0u);
    event->signal(&status);
    EXPECT_EQ(partner->wait(0, &status), 1u);
    EXPECT_EQ(status, 0);

    // Asking for index 1 is refused with an empty handle. This comes last because the error it
    // leaves in status would stop further calls.
    EXPECT_EQ(event->getHandle(1, &status), tSyncHandle{});
    EXPECT_EQ(status, -50001);
}

TEST(tSyncLifetimeTest, ClosedOrUnknownHandlesAreNotValid)
{
    i32 status = 0;
    iSync* event = syncOpen(kAutoEvent, &status);
    const tSyncHandle handle = event->getHandle(0, &status);
    // Taken while the event is still open, since after the close the handle no longer leads
    // anywhere.
    iSync* partner = syncFromHandle(handle, &status);
    ASSERT_NE(partner, nullptr);
    syncClose(event, &status);
    ASSERT_EQ(status, 0);

    EXPECT_EQ(syncFromHandle(handle, &status), nullptr);
    EXPECT_EQ(status, -50004);
    for (const tSyncHandle& unknown : {tSyncHandle{}, tSyncHandle{{0x12345678, 0x7FFFFFFF}}}) {
        // Cleared before each call here and below; otherwise the -50004 left by the previous call
        // would satisfy the check on its own.
        status = 0;
        EXPECT_EQ(syncFromHandle(unknown, &status), nullptr);
        EXPECT_EQ(status, -50004);
    }

    // The partner outlives the object safely and says so on every use.
    status = 0;
    partner->signal(&status);
    EXPECT_EQ(status, -50004);
    status = 0;
    // Must come back at once. Were the closed object still waited on, nobody could signal it and
    // the test would hang.
    EXPECT_EQ(partner->wait(kForever, &status), 0u);
    EXPECT_EQ(status, -50004);
    status = 0;
    EXPECT_EQ(partner->getHandle(0, &status), tSyncHandle{});
    EXPECT_EQ(status, -50004);
    status = 0;
    // Closing a partner succeeds even though its object is gone: every pointer obtained from a
    // handle still needs its own close.
    syncClose(partner, &status);
    EXPECT_EQ(status, 0);

    // A new object never takes over the old handle.
    tSyncPointer next = openSync(kAutoEvent);
    // If handles were reused, a holder of the old one would reach a stranger's object without
    // noticing.
    EXPECT_NE(next->getHandle(0, &status), handle);
    EXPECT_EQ(syncFromHandle(handle, &status), nullptr);
    EXPECT_EQ(status, -50004);
}

TEST(tSyncLifetimeTest, CloseReportsBadPointersAndClosesDespiteAnError)
{
    i32 status = 0;
    syncClose(nullptr, &status);
    EXPECT_EQ(status, -50001);

    status = 0;
    iSync* sync = syncOpen(kReentrantLock, &status);
    // A value that no call here produces, so finding it unchanged shows that close did not write
    // to the status.
    status = -7;
    // Close differs from signal, wait and reset, which do nothing on an error. If it did the same,
    // callers cleaning up after a failure would leak the object.
    syncClose(sync, &status);
    EXPECT_EQ(status, -7);
    status = 0;
    // The same pointer is passed again after its close. The answer -50004 sets it apart from a
    // null pointer, which gives -50001.
    syncClose(sync, &status);
    EXPECT_EQ(status, -50004) << "the first close happened although the status held an error";
    EXPECT_EQ(syncGetWaiterCountForTest(sync), 0u);
}

struct tCloseCase
{
    const char* name;
    tSyncParameters parameters;
};

class tCloseWhileWaitingTest : public ::testing::TestWithParam<tCloseCase>
{
protected:
    // Blocks the object for waiters from another thread: a lock is taken by the test's thread.
    static void makeWaitersBlock(iSync* sync)
    {
        // A first word of 1 means a lock, which is free after opening, so it is taken here and the
        // other threads have to block. The events in the table open unsignalled and block without
        // help. Call this from a thread other than the waiters, as the lock is reentrant.
        if (GetParam().parameters.words[0] == 1) {
            i32 status = 0;
            ASSERT_EQ(sync->wait(0, &status), 1u);
        }
    }
};

TEST_P(tCloseWhileWaitingTest, WakesWaitersOnTheClosedPointer)
{
    constexpr u32 kWaiters = 3;
    i32 status = 0;
    iSync* sync = syncOpen(GetParam().parameters, &status);
    ASSERT_NE(sync, nullptr);
    makeWaitersBlock(sync);
    // 9 is neither of the results a wait gives, so a waiter that never stored its result is told
    // apart from one that got 0.
    std::vector<u32> results(kWaiters, 9);
    // Both vectors have their full size before the threads start. Each thread writes only its own
    // element, so no lock is needed and nothing moves under the references.
    std::vector<i32> statuses(kWaiters, 0);
    std::vector<std::thread> waiters;
    for (u32 w = 0; w < kWaiters; ++w)
        waiters.emplace_back([&, w] { results[w] = sync->wait(kForever, &statuses[w]); });
    // Close only once all three are blocked; otherwise some would find the object already closed
    // and the wake-up would go untested.
    ASSERT_TRUE(waitForWaiters(sync, kWaiters));
    // For the lock case this closes a lock that the calling thread still holds, and the waiters
    // must get 0, not ownership.
    syncClose(sync, &status);
    EXPECT_EQ(status, 0);
    for (std::thread& waiter : waiters)
        waiter.join();
    for (u32 w = 0; w < kWaiters; ++w) {
        EXPECT_EQ(results[w], 0u);
        EXPECT_EQ(statuses[w], -50004);
    }
}

TEST_P(tCloseWhileWaitingTest, WakesPartnersAndLeavesThemSafeToClose)
{
    i32 status = 0;
    tSyncPointer owner = openSync(GetParam().parameters);
    makeWaitersBlock(owner.get());
    const tSyncHandle handle = owner->getHandle(0, &status);
    u32 result = 9;
    i32 waiterStatus = 0;
    std::thread waiter([&] {
        i32 findStatus = 0;
        // The waiter owns its partner and closes it when the lambda ends, which is after the owner
        // has gone.
        tSyncPointer partner(syncFromHandle(handle, &findStatus));
        ASSERT_NE(partner, nullptr);
        result = partner->wait(kForever, &waiterStatus);
    });
    // The count is asked through owner although the thread waits through partner, so waiters are
    // counted for the object and not for each pointer.
    ASSERT_TRUE(waitForWaiters(owner.get(), 1));
    // Closes the object while the partner is still waiting on it. The waiter must wake with -50004
    // and still be able to close its own pointer.
    owner.reset();
    waiter.join();
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(waiterStatus, -50004);
}

TEST_P(tCloseWhileWaitingTest, ClosingAPartnerWakesOnlyItsOwnWaiter)
{
    i32 status = 0;
    tSyncPointer owner = openSync(GetParam().parameters);
    makeWaitersBlock(owner.get());
    // Opened on this thread, so that the test can close it while the other thread is blocked in
    // it.
    iSync* partner = syncFromHandle(owner->getHandle(0, &status), &status);
    ASSERT_NE(partner, nullptr);
    u32 result = 9;
    i32 waiterStatus = 0;
    std::thread waiter([&] { result = partner->wait(kForever, &waiterStatus); });
    ASSERT_TRUE(waitForWaiters(owner.get(), 1));
    // Only the pointer being waited on is closed here. Its waiter gets the same answer as if the
    // object had gone, while owner goes on working.
    syncClose(partner, &status);
    waiter.join();
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(waiterStatus, -50004);
    EXPECT_EQ(status, 0);
    // The object itself is still open.
    EXPECT_NE(owner->getHandle(0, &status), tSyncHandle{});
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, tCloseWhileWaitingTest,
                         ::testing::Values(tCloseCase{"Lock", kReentrantLock},
                                           tCloseCase{"AutoEvent", kAutoEvent},
                                           tCloseCase{"ManualEvent", kManualEvent}),
                         [](const ::testing::TestParamInfo<tCloseCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

TEST(tSyncLifetimeTest, PartnersSignallingByHandleRaceTheClose)
{
    // Where the close lands among the calls of the signallers differs from run to run, so many
    // rounds are needed to hit the narrow gaps.
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        i32 status = 0;
        iSync* event = syncOpen(kAutoEvent, &status);
        ASSERT_NE(event, nullptr);
        const tSyncHandle handle = event->getHandle(0, &status);
        // Releases both signallers together, so that they compete with each other as well as with
        // the close.
        std::latch started(2);
        std::atomic<bool> sawClosed{false};
        auto signaller = [&] {
            started.arrive_and_wait();
            for (;;) {
                i32 partnerStatus = 0;
                // A fresh lookup every time round. The loop has no other exit than a failed
                // lookup, so it ends because the test's thread closes the event.
                iSync* partner = syncFromHandle(handle, &partnerStatus);
                if (partner == nullptr) {
                    EXPECT_EQ(partnerStatus, -50004);
                    sawClosed.store(true);
                    return;
                }
                partner->signal(&partnerStatus);
                partner->wait(0, &partnerStatus);
                // Both values are right: the close may fall between the lookup and the signal, or
                // between the signal and the wait. Anything else is an error of the race.
                EXPECT_TRUE(partnerStatus == 0 || partnerStatus == -50004) << partnerStatus;
                i32 closeStatus = 0;
                syncClose(partner, &closeStatus);
                // Must be 0 even if the event was closed in the meantime, and it uses a status of
                // its own because partnerStatus may already hold -50004.
                EXPECT_EQ(closeStatus, 0);
            }
        };
        std::thread first(signaller);
        std::thread second(signaller);
        // A short bounded wait gives the signallers a chance to get going before the close. Its
        // result is ignored, since either a signal or a timeout is fine.
        event->wait(1, &status);
        syncClose(event, &status);
        EXPECT_EQ(status, 0);
        first.join();
        second.join();
        // Both threads have been joined, so at least one of them saw the handle turn invalid and
        // left through the intended exit.
        EXPECT_TRUE(sawClosed.load());
    }
}

} // namespace
