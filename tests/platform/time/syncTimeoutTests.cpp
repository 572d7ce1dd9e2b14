// Wait time-outs as a table: poll, finite and infinite, against signals before, during, never.
#include "syncTestSupport.h"

#include <chrono>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using tClock = std::chrono::steady_clock;
constexpr u32 kForever = iSync::kWaitForever;
// Generous: a wait may be late on a loaded machine, never early.
constexpr auto kLateBound = std::chrono::seconds(10);

enum class tKind {
    kLock,
    kAutoEvent,
    kManualEvent,
};

enum class tWhen {
    kBefore, // the lock is free or the event signalled before the wait begins
    kDuring, // released or signalled while the waiter is blocked
    kNever,
};

struct tTimeoutCase
{
    std::string name;
    tKind kind;
    u32 timeoutMilliseconds;
    tWhen when;
    u32 expected;
};

class tSyncTimeoutTest : public ::testing::TestWithParam<tTimeoutCase>
{
};

TEST_P(tSyncTimeoutTest, ReturnsAsSignalledAndNeverBeforeTheTimeout)
{
    const tTimeoutCase& c = GetParam();
    const bool isLock = c.kind == tKind::kLock;
    tSyncPointer sync = openSync(isLock                        ? kReentrantLock
                                 : c.kind == tKind::kAutoEvent ? kAutoEvent
                                                               : kManualEvent);
    i32 status = 0;

    // For a lock that is not free at first, another thread holds it until told to let go.
    std::latch held(1);
    std::latch letGo(1);
    std::optional<std::thread> holder;
    if (isLock && c.when != tWhen::kBefore) {
        holder.emplace([&] {
            i32 holderStatus = 0;
            EXPECT_EQ(sync->wait(kForever, &holderStatus), 1u);
            held.count_down();
            letGo.wait();
            sync->signal(&holderStatus);
            EXPECT_EQ(holderStatus, 0);
        });
        held.wait();
    }
    if (!isLock && c.when == tWhen::kBefore)
        sync->signal(&status);

    u32 result = 0;
    i32 waitStatus = 0;
    tClock::duration elapsed{};
    auto waitOnce = [&] {
        const tClock::time_point start = tClock::now();
        result = sync->wait(c.timeoutMilliseconds, &waitStatus);
        elapsed = tClock::now() - start;
        if (isLock && result == 1)
            sync->signal(&waitStatus);
    };
    if (c.when == tWhen::kDuring) {
        std::thread waiter(waitOnce);
        ASSERT_TRUE(waitForWaiters(sync.get(), 1));
        if (isLock)
            letGo.count_down();
        else
            sync->signal(&status);
        waiter.join();
    } else {
        waitOnce();
        letGo.count_down();
    }
    if (holder)
        holder->join();

    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(waitStatus, 0) << "a time-out is not an error";
    EXPECT_EQ(status, 0);
    const auto timeout = std::chrono::milliseconds(c.timeoutMilliseconds);
    if (result == 0) {
        EXPECT_GE(elapsed, timeout);
    }
    if (c.timeoutMilliseconds != kForever) {
        EXPECT_LT(elapsed, timeout + kLateBound);
    }
}

// Every kind against the same timings. "During" uses a long finite time-out so that the signal
// surely comes first; an infinite wait that is never signalled would not return, and is covered
// by closing a waited-on object instead.
std::vector<tTimeoutCase> allCases()
{
    struct tTiming
    {
        const char* name;
        u32 timeoutMilliseconds;
        tWhen when;
        u32 expected;
    };
    const tTiming timings[] = {
        {"PollBefore", 0, tWhen::kBefore, 1},
        {"PollNever", 0, tWhen::kNever, 0},
        {"FiniteBefore", 50, tWhen::kBefore, 1},
        {"FiniteDuring", 60000, tWhen::kDuring, 1},
        {"FiniteNever", 50, tWhen::kNever, 0},
        {"ShortestNever", 1, tWhen::kNever, 0},
        {"InfiniteBefore", kForever, tWhen::kBefore, 1},
        {"InfiniteDuring", kForever, tWhen::kDuring, 1},
    };
    const std::pair<const char*, tKind> kinds[] = {
        {"Lock", tKind::kLock},
        {"AutoEvent", tKind::kAutoEvent},
        {"ManualEvent", tKind::kManualEvent},
    };
    std::vector<tTimeoutCase> cases;
    for (const auto& [kindName, kind] : kinds) {
        for (const tTiming& timing : timings) {
            cases.push_back({std::string(kindName) + timing.name, kind, timing.timeoutMilliseconds,
                             timing.when, timing.expected});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, tSyncTimeoutTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<tTimeoutCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

} // namespace
