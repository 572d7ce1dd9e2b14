// The stream synchronizer: the runtime's lock, then the stream lock, given back in reverse.
#include "streams/tBufferStreamSynchronizer.h"
#include "wold/sync/syncObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using nTARN100::tBufferStreamSynchronizer;

namespace {

// Records the order of lock operations as text; refuses entry on request. Not a lock itself.
class tRecordingFacade final : public nGILL100::iRuntimeFacade
{
public:
    // A status that is already fatal leaves the counter and the log untouched. Otherwise
    // refuseWith takes precedence over refuse and puts its own error in the status, while refuse
    // alone returns 0 with the status unchanged, so any error seen then was added by the caller.
    u32 enter(tStatus2& status) override
    {
        if (status.isFatal())
            return 0;
        ++entries;
        note("enter");
        if (refuseWith != 0) {
            status.raise(refuseWith, "test", __FILE__, __LINE__);
            return 0;
        }
        return refuse ? 0 : 1;
    }
    // An exit called with a fatal status goes uncounted, so a leave that passed on a failed status
    // would show up as a missing exit. The count and the log entry come before the configured
    // failure, so a failing exit still counts as made.
    void exit(tStatus2& status) override
    {
        if (status.isFatal())
            return;
        ++exits;
        note("exit");
        if (exitFailsWith != 0)
            status.raise(exitFailsWith, "test", __FILE__, __LINE__);
    }
    // Atomic because two test threads may enter and exit at once. The plain settings below are
    // changed only while no second thread runs.
    std::atomic<int> entries{0};
    std::atomic<int> exits{0};
    bool refuse = false;
    i32 refuseWith = 0;
    i32 exitFailsWith = 0;
    std::vector<std::string> log;

private:
    // Two test threads may be in the facade at once (it grants every entry).
    void note(const char* what)
    {
        const std::lock_guard<std::mutex> guard(_mutex);
        log.push_back(what);
    }
    std::mutex _mutex;
};

class Synchronizer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tSyncParameters parameters;
        parameters.words[0] = 1;
        parameters.words[2] = 2; // the streams' reentrant lock
        i32 code = 0;
        lock = syncOpen(parameters, &code);
        ASSERT_NE(lock, nullptr);
        sync.setRuntimeFacade(&facade);
        sync.setStreamLock(lock);
        sync.setUseStreamLock(1);
    }
    void TearDown() override
    {
        i32 code = 0;
        syncClose(lock, &code);
    }

    // Declared before sync, which holds a pointer to it: members are destroyed in reverse order,
    // so the facade outlives the synchronizer.
    tRecordingFacade facade;
    iSync* lock = nullptr;
    tBufferStreamSynchronizer sync;
};

} // namespace

TEST_F(Synchronizer, EnterAndLeaveTakeAndGiveBothLocks)
{
    tStatus2 status;
    ASSERT_NE(sync.enter(1, status), 0u);
    // Held: another thread cannot take the stream lock now.
    std::thread other([&] {
        // The probe needs its own thread, since the reentrant lock would let the thread that holds
        // it in again. A time-out of 0 makes it return at once.
        i32 code = 0;
        EXPECT_EQ(lock->wait(0, &code), 0u);
    });
    // Joined before leave; otherwise the probe could run after the release and get the lock.
    other.join();
    tStatus2 leaveStatus;
    sync.leave(1, leaveStatus);
    EXPECT_EQ(leaveStatus.getCode(), 0);
    EXPECT_EQ(facade.entries.load(), 1);
    EXPECT_EQ(facade.exits.load(), 1);
    std::thread free([&] {
        i32 code = 0;
        EXPECT_EQ(lock->wait(0, &code), 1u);
        // The probe did get the lock this time and must give it back before its thread ends.
        lock->signal(&code);
    });
    free.join();
}

TEST_F(Synchronizer, WithoutTheStreamLockOnlyTheFacadeIsUsed)
{
    // The lock pointer from SetUp stays set, so the switch alone decides whether the lock is
    // taken.
    sync.setUseStreamLock(0);
    tStatus2 status;
    ASSERT_NE(sync.enter(1, status), 0u);
    std::thread other([&] {
        i32 code = 0;
        EXPECT_EQ(lock->wait(0, &code), 1u) << "the stream lock was not taken";
        lock->signal(&code);
    });
    other.join();
    sync.leave(1, status);
    EXPECT_EQ(facade.exits.load(), 1);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(Synchronizer, RefusedEntryReportsAndTakesNothing)
{
    facade.refuse = true;
    tStatus2 status;
    EXPECT_EQ(sync.enter(1, status), 0u);
    // The facade left the status clean, so this code comes from the synchronizer itself.
    EXPECT_EQ(status.getCode(), -88702);
    EXPECT_EQ(facade.exits.load(), 0);
    i32 code = 0;
    EXPECT_EQ(lock->wait(0, &code), 1u) << "the stream lock is free";
    lock->signal(&code);

    facade.refuse = false;
    facade.refuseWith = -7;
    tStatus2 own;
    EXPECT_EQ(sync.enter(1, own), 0u);
    EXPECT_EQ(own.getCode(), -7) << "the facade's own error is kept";

    // With no facade at all, entry fails with the same code as a refusal.
    tBufferStreamSynchronizer noFacade;
    tStatus2 none;
    EXPECT_EQ(noFacade.enter(1, none), 0u);
    EXPECT_EQ(none.getCode(), -88702);
}

TEST_F(Synchronizer, AFailedStreamLockWaitUndoesTheEntry)
{
    // The fixture's reentrant lock would accept a second wait from this thread, so a separate
    // synchronizer gets a plain one.
    tBufferStreamSynchronizer broken;
    broken.setRuntimeFacade(&facade);
    broken.setUseStreamLock(1);
    tSyncParameters parameters;
    parameters.words[0] = 1; // a plain lock: waiting again while holding it is refused
    i32 code = 0;
    iSync* plain = syncOpen(parameters, &code);
    ASSERT_NE(plain, nullptr);
    broken.setStreamLock(plain);
    // The test takes the lock first, so the wait inside enter fails after the facade has already
    // been entered.
    ASSERT_EQ(plain->wait(0, &code), 1u);
    tStatus2 status;
    EXPECT_EQ(broken.enter(1, status), 0u);
    EXPECT_LT(status.getCode(), 0);
    EXPECT_EQ(facade.entries.load(), 1);
    // The facade ignores an exit on a fatal status, so a count of 1 also shows that the undo did
    // not hand it the failed one.
    EXPECT_EQ(facade.exits.load(), 1) << "the facade entry was undone";
    plain->signal(&code);
    syncClose(plain, &code);
}

TEST_F(Synchronizer, LeaveRunsOnAFreshStatusAndReportsExitFailures)
{
    tStatus2 status;
    ASSERT_NE(sync.enter(1, status), 0u);
    status.raise(-200284, "test", __FILE__, __LINE__); // the operation failed
    facade.exitFailsWith = -5;
    tStatus2 leaveStatus;
    sync.leave(1, leaveStatus);
    status.merge(leaveStatus);
    // The merge keeps the earlier error: -200284 stays, and the exit's -5 is found only in
    // leaveStatus.
    EXPECT_EQ(status.getCode(), -200284);
    EXPECT_EQ(leaveStatus.getCode(), -5);
    EXPECT_EQ(facade.log, (std::vector<std::string>{"enter", "exit"}));
    i32 code = 0;
    EXPECT_EQ(lock->wait(0, &code), 1u) << "released although the operation failed";
    lock->signal(&code);

    tStatus2 failed(-1);
    EXPECT_EQ(sync.enter(1, failed), 0u);
    EXPECT_EQ(facade.entries.load(), 1) << "nothing over an error";
}

// The facade admits both threads, so only the stream lock can hold the second one back.
TEST_F(Synchronizer, ASecondThreadWaitsUntilTheFirstHasLeft)
{
    tStatus2 status;
    ASSERT_NE(sync.enter(1, status), 0u);
    std::atomic<bool> secondInside{false};
    std::thread second([&] {
        tStatus2 local;
        if (sync.enter(1, local) != 0) {
            secondInside = true;
            tStatus2 leaveStatus;
            sync.leave(1, leaveStatus);
        }
    });
    // The deadline ends the loop if the second thread never blocks; the waiter count checked next
    // then fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (syncGetWaiterCountForTest(lock) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(syncGetWaiterCountForTest(lock), 1u);
    // Meaningful only after the waiter count: the second thread is known to be blocked in the
    // lock, not merely late to start.
    EXPECT_FALSE(secondInside.load());
    tStatus2 leaveStatus;
    // Must come before the join, because the second thread cannot finish while this one holds the
    // lock.
    sync.leave(1, leaveStatus);
    second.join();
    EXPECT_TRUE(secondInside.load());
    EXPECT_EQ(facade.entries.load(), 2);
    EXPECT_EQ(facade.exits.load(), 2);
}
