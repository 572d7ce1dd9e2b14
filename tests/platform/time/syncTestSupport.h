// Helpers shared by the sync-object tests: parameter sets, ownership, knowing a waiter waits.
#pragma once

#include "wold/sync/syncObjects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

inline constexpr tSyncParameters kReentrantLock{{1, 0, 2, 0, 0, 0}};
inline constexpr tSyncParameters kPlainLock{{1, 0, 0, 0, 0, 0}};
inline constexpr tSyncParameters kAutoEvent{{2, 0, 0, 0, 0, 0}};
inline constexpr tSyncParameters kManualEvent{{2, 0, 1, 0, 0, 0}};
inline constexpr tSyncParameters kSignalledAutoEvent{{2, 1, 0, 0, 0, 0}};
inline constexpr tSyncParameters kSignalledManualEvent{{2, 1, 1, 0, 0, 0}};

struct tSyncCloser
{
    void operator()(iSync* sync) const
    {
        i32 status = 0;
        syncClose(sync, &status);
        EXPECT_EQ(status, 0);
    }
};

using tSyncPointer = std::unique_ptr<iSync, tSyncCloser>;

inline tSyncPointer openSync(const tSyncParameters& parameters)
{
    i32 status = 0;
    tSyncPointer sync(syncOpen(parameters, &status));
    EXPECT_EQ(status, 0);
    EXPECT_NE(sync, nullptr);
    return sync;
}

// Returns once `count` threads are blocked in wait on the object, so that a test acts while
// they really wait rather than before they started. False after a minute.
inline bool waitForWaiters(const iSync* sync, u32 count)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (syncGetWaiterCountForTest(sync) != count) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::yield();
    }
    return true;
}
