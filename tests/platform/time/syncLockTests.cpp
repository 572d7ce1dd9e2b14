// Locks: reentrancy, mutual exclusion, and release by a thread that does not hold the lock.
#include "syncTestSupport.h"

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

// Drives locks opened through openSync and checks both the result of each wait and the status that
// calls leave behind. Holding is per thread, so whether a lock is free can only be asked from a
// second thread; otherThreadCanTake starts one, polls and joins it. A test passes one status
// through several calls and sets it back to 0 after an expected error, before calls that must
// succeed. The last test replaces these scripted steps with real contention between threads.
constexpr u32 kForever = iSync::kWaitForever;

// Polls the lock from another thread; returns whether it could take it (and gives it back).
bool otherThreadCanTake(iSync* lock)
{
    u32 taken = 0;
    i32 status = 0;
    std::thread other([&] {
        taken = lock->wait(0, &status);
        // The helper thread ends right after this, and only the holder can release, so a lock it
        // kept would stay taken.
        if (taken == 1)
            lock->signal(&status);
    });
    // Both results are written by the other thread through references, so they may be read only
    // after the join.
    other.join();
    EXPECT_EQ(status, 0);
    return taken == 1;
}

TEST(tSyncLockTest, ReentrantLockIsHeldUntilEveryAcquisitionIsReleased)
{
    tSyncPointer lock = openSync(kReentrantLock);
    i32 status = 0;
    EXPECT_EQ(lock->wait(0, &status), 1u);
    EXPECT_EQ(lock->wait(kForever, &status), 1u);
    // Third hold: zero, infinite and finite time-outs all succeed at once for the holder.
    EXPECT_EQ(lock->wait(10, &status), 1u);
    EXPECT_FALSE(otherThreadCanTake(lock.get()));
    lock->signal(&status);
    lock->signal(&status);
    EXPECT_FALSE(otherThreadCanTake(lock.get()));
    lock->signal(&status);
    EXPECT_TRUE(otherThreadCanTake(lock.get()));
    EXPECT_EQ(status, 0);
    // Released as often as acquired: one more release is not the caller's to give.
    lock->signal(&status);
    EXPECT_EQ(status, -50001);
}

TEST(tSyncLockTest, PlainLockRefusesItsHolderInsteadOfDeadlocking)
{
    tSyncPointer lock = openSync(kPlainLock);
    i32 status = 0;
    EXPECT_EQ(lock->wait(kForever, &status), 1u);
    // An infinite wait, so a lock that blocked its own holder would hang here instead of failing.
    EXPECT_EQ(lock->wait(kForever, &status), 0u);
    EXPECT_EQ(status, -50001);
    status = 0;
    lock->signal(&status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(otherThreadCanTake(lock.get()));
}

TEST(tSyncLockTest, OnlyTheHolderCanRelease)
{
    tSyncPointer lock = openSync(kReentrantLock);
    i32 status = 0;
    lock->signal(&status);
    EXPECT_EQ(status, -50001) << "released while free";

    status = 0;
    ASSERT_EQ(lock->wait(0, &status), 1u);
    i32 otherStatus = 0;
    std::thread other([&] { lock->signal(&otherStatus); });
    other.join();
    EXPECT_EQ(otherStatus, -50001) << "released by a thread that does not hold it";
    // The refused release must leave the hold in place.
    EXPECT_FALSE(otherThreadCanTake(lock.get()));
    lock->signal(&status);
    EXPECT_EQ(status, 0);

    lock->reset(&status);
    EXPECT_EQ(status, -50001) << "a lock has no signalled state to reset";
}

TEST(tSyncLockTest, ExcludesEveryOtherThread)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    tSyncPointer lock = openSync(kReentrantLock);
    u64 counter = 0; // guarded by the lock only
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            i32 status = 0;
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                lock->wait(kForever, &status);
                lock->wait(kForever, &status);
                // fetch_add returns the previous value, so anything but 0 means another thread is
                // inside as well.
                if (inside.fetch_add(1) != 0)
                    overlaps.fetch_add(1);
                ++counter;
                inside.fetch_sub(1);
                lock->signal(&status);
                lock->signal(&status);
            }
            EXPECT_EQ(status, 0);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    // 4 * 5000 = 20000; an update lost between threads would leave less.
    EXPECT_EQ(counter, u64{kThreads} * kRounds);
}

} // namespace
