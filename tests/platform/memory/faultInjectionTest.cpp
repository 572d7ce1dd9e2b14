// Allocation fault injection: which allocations fail, counting, the global operator new, threads.
#include "support/tScopedFaultInjection.h"
#include "wold/memory/memory.h"
#include "wold/memory/tMemBlockReferenceBase.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <new>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Makes `count` allocations (at most 16) and tells which of them failed ('x') and which
// succeeded ('.'). Nothing else allocates, so it can run while failures are armed.
struct tPattern
{
    // Sixteen marks and a terminating zero. text() reads up to the first zero, so the array has to
    // be zeroed before marks are written.
    char marks[17];

    std::string text() const { return marks; }
};

// Blocks are held until the last allocation is done and only then released. A count above 16 is
// cut to 16, so a longer expected pattern would not match.
tPattern allocationPattern(int count)
{
    tPattern pattern{};
    void* blocks[16] = {};
    for (int i = 0; i < count && i < 16; ++i) {
        i32 status = 0;
        blocks[i] = _memNewUsingCRT(32, 0, &status);
        // Only -50352, the status of an injected failure, gives an 'x'; any other error status
        // would show as '.'.
        pattern.marks[i] = status == -50352 ? 'x' : '.';
    }
    // Runs over all 16 slots, so _memDelete also receives the null entries of slots that were not
    // used.
    for (void* block : blocks)
        _memDelete(block);
    return pattern;
}

// One row of the table: the failure to arm and the outcome expected. The length of the pattern
// also sets how many allocations are made.
struct tInjectionCase
{
    tScopedFaultInjection::tMode mode;
    // Position of the failing allocation, counted from 1 at the moment of arming; the rows with 0
    // or with a position past the end expect no failure.
    u64 n;
    const char* pattern;
};

// GoogleTest finds this by argument-dependent lookup and prints the row in readable form when a
// case fails.
void PrintTo(const tInjectionCase& c, std::ostream* os)
{
    *os << (c.mode == tScopedFaultInjection::kFailOnce ? "once at " : "from ") << c.n << ": "
        << c.pattern;
}

class tInjectionTable : public ::testing::TestWithParam<tInjectionCase>
{
};

TEST_P(tInjectionTable, ExactlyTheChosenAllocationsFail)
{
    const tInjectionCase c = GetParam();
    tMemFaultInjector::resetCount();
    const int count = static_cast<int>(std::strlen(c.pattern));
    tPattern result{};
    {
        // The failure is armed for the allocations alone. The string and the assertions below may
        // allocate themselves, so they come after the scope has ended.
        tScopedFaultInjection failure(c.n, c.mode);
        result = allocationPattern(count);
    }
    const std::string pattern = result.text();
    EXPECT_EQ(pattern, c.pattern);
    u64 failed = 0;
    for (const char ch : pattern)
        failed += ch == 'x' ? 1 : 0;
    // Failed attempts count as allocations too: "...xx" expects 2 failures and a count of 5.
    EXPECT_EQ(tMemFaultInjector::failuresInjected(), failed);
    EXPECT_EQ(tMemFaultInjector::allocationCount(), pattern.size());
}

INSTANTIATE_TEST_SUITE_P(
    OnceAndFromThenOn, tInjectionTable,
    ::testing::Values(tInjectionCase{tScopedFaultInjection::kFailOnce, 1, "x...."},
                      tInjectionCase{tScopedFaultInjection::kFailOnce, 3, "..x.."},
                      tInjectionCase{tScopedFaultInjection::kFailOnce, 5, "....x"},
                      tInjectionCase{tScopedFaultInjection::kFailOnce, 6, "....."},
                      tInjectionCase{tScopedFaultInjection::kFailOnce, 0, "....."},
                      tInjectionCase{tScopedFaultInjection::kFailFromThen, 1, "xxxxx"},
                      tInjectionCase{tScopedFaultInjection::kFailFromThen, 4, "...xx"},
                      tInjectionCase{tScopedFaultInjection::kFailFromThen, 6, "....."}));

TEST(FaultInjection, DisarmEndsFailuresAndCountingGoesOn)
{
    tMemFaultInjector::resetCount();
    // Armed by hand rather than through the scoped helper, so disarm() has to come before anything
    // else that allocates, such as text() or an assertion.
    tMemFaultInjector::failFromNth(1);
    const tPattern before = allocationPattern(2);
    tMemFaultInjector::disarm();
    const tPattern after = allocationPattern(3);
    EXPECT_EQ(before.text(), "xx");
    EXPECT_EQ(after.text(), "...");
    // The two failed attempts and the three successful ones after disarming.
    EXPECT_EQ(tMemFaultInjector::allocationCount(), 5u);
    EXPECT_EQ(tMemFaultInjector::failuresInjected(), 2u);
}

// Armed for the 4th allocation, two of which happen before the reset. The counters return to zero
// but two steps remain, so the failure hits the 2nd allocation of the next three.
TEST(FaultInjection, ResetKeepsTheDistanceOfAnArmedFailure)
{
    tMemFaultInjector::resetCount();
    tPattern first{};
    tPattern second{};
    {
        tScopedFaultInjection failure(4, tScopedFaultInjection::kFailOnce);
        first = allocationPattern(2);
        tMemFaultInjector::resetCount();
        second = allocationPattern(3);
    }
    EXPECT_EQ(first.text(), "..");
    EXPECT_EQ(second.text(), ".x.");
    EXPECT_EQ(tMemFaultInjector::allocationCount(), 3u);
    EXPECT_EQ(tMemFaultInjector::failuresInjected(), 1u);
}

// An alignment of 64 is above the usual default of operator new, which makes new-expressions
// choose the overloads taking std::align_val_t.
struct alignas(64) tOverAligned
{
    unsigned char bytes[64];
};

// Allocations whose result goes here cannot be optimised away.
void* volatile gSink = nullptr;

TEST(FaultInjection, GlobalNewFailsInEveryForm)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    bool vectorThrew = false;
    bool stringThrew = false;
    bool alignedThrew = false;
    // The pointers start as a non-null dummy, so a null afterwards can only come from the
    // new-expression. They are never dereferenced.
    void* nothrowPlain = reinterpret_cast<void*>(1);
    void* nothrowArray = reinterpret_cast<void*>(1);
    void* nothrowAligned = reinterpret_cast<void*>(1);
    {
        // From the first allocation onwards everything fails, so outcomes are kept in plain locals
        // and asserted after the scope.
        tScopedFaultInjection failure(1, tScopedFaultInjection::kFailFromThen);
        try {
            std::vector<int> values(100);
            gSink = values.data();
        } catch (const std::bad_alloc&) {
            vectorThrew = true;
        }
        try {
            // 100 characters exceed the small-string buffer of the common standard libraries,
            // which forces a heap allocation.
            std::string text(100, 'x');
            gSink = text.data();
        } catch (const std::bad_alloc&) {
            stringThrew = true;
        }
        try {
            auto* aligned = new tOverAligned;
            gSink = aligned;
            delete aligned;
        } catch (const std::bad_alloc&) {
            alignedThrew = true;
        }
        nothrowPlain = new (std::nothrow) int(5);
        nothrowArray = new (std::nothrow) int[10];
        nothrowAligned = new (std::nothrow) tOverAligned;
    }
    EXPECT_TRUE(vectorThrew);
    EXPECT_TRUE(stringThrew);
    EXPECT_TRUE(alignedThrew);
    EXPECT_EQ(nothrowPlain, nullptr);
    EXPECT_EQ(nothrowArray, nullptr);
    EXPECT_EQ(nothrowAligned, nullptr);
}

TEST(FaultInjection, GlobalNewServesAlignedRequestsWhenDisarmed)
{
    auto* single = new tOverAligned;
    auto* array = new tOverAligned[3];
    auto* quiet = new (std::nothrow) tOverAligned;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(single) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array) % 64, 0u);
    // The nothrow form reports failure by null, and null would pass the remainder check below.
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(quiet) % 64, 0u);
    delete single;
    delete[] array;
    delete quiet;
}

TEST(FaultInjection, ConcurrentAllocationsAreCountedAndFailOnceInTotal)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    std::atomic<int> failures{0};
    // Eight workers and the main thread, which arrives last, after the counters are reset and the
    // failure is armed.
    std::latch start(kThreads + 1);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < kPerThread; ++i) {
                i32 status = 0;
                // The allocation is evaluated before _memDelete runs, so status is already set
                // when it is tested below.
                _memDelete(_memNewUsingCRT(16, 0, &status));
                if (status == -50352)
                    failures.fetch_add(1);
            }
        });
    }
    // Counted from here: the threads exist and wait at the latch without allocating.
    tMemFaultInjector::resetCount();
    {
        // 8 * 2000 / 2 = 8000, the middle of the 16000 allocations. Whichever thread makes that
        // one sees the failure, hence the atomic tally.
        tScopedFaultInjection failure(kThreads * kPerThread / 2, tScopedFaultInjection::kFailOnce);
        start.arrive_and_wait();
        // Joining inside the scope keeps the failure armed until the last worker is done.
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(failures.load(), 1);
    EXPECT_EQ(tMemFaultInjector::failuresInjected(), 1u);
    EXPECT_EQ(tMemFaultInjector::allocationCount(), u64{kThreads} * kPerThread);
}

// A small scenario: a page-locked, zero-filled block reference. Returns its final status.
i32 buildLockedBlock()
{
    i32 status = 0;
    tMemBlockReferenceBase block;
    block.allocate(3 * 4096, &status, kMemAllocationZeroFill | kMemAllocationPageLocked, 8);
    // The results 1 and 2 are neither success nor a negative status, so a broken promise fails the
    // comparison in the calling test.
    if (status == 0 && (block.getPointer() == nullptr || !block.isLocked()))
        return 1; // reported success without the promised block
    if (status < 0 && (block.getPointer() != nullptr || block.isLocked()))
        return 2; // reported failure but kept something
    return status;
}

TEST(FaultInjection, EveryAllocationOfAScenarioFailsInTurn)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    tMemFaultInjector::resetCount();
    // A run without failures first measures how many allocations the scenario makes; that number
    // bounds the loop below.
    ASSERT_EQ(buildLockedBlock(), 0);
    const u64 allocations = tMemFaultInjector::allocationCount();
    ASSERT_GE(allocations, 2u) << "the block and the page-lock bookkeeping";

    for (const auto mode :
         {tScopedFaultInjection::kFailOnce, tScopedFaultInjection::kFailFromThen}) {
        // One step past the last allocation is included: with 2 allocations, k = 1 and 2 must fail
        // and k = 3 must succeed.
        for (u64 k = 1; k <= allocations + 1; ++k) {
            tMemFaultInjector::resetCount();
            i32 result = 0;
            {
                tScopedFaultInjection failure(k, mode);
                result = buildLockedBlock();
            }
            const u64 injected = tMemFaultInjector::failuresInjected();
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", k " << k);
            EXPECT_EQ(injected != 0, k <= allocations);
            if (mode == tScopedFaultInjection::kFailOnce) {
                // The other mode may inject more than one failure, if the scenario goes on
                // allocating after the first.
                EXPECT_LE(injected, 1u);
            }
            // An injected failure must reach the caller as -50352; one that was swallowed would
            // return 0 and be caught here.
            EXPECT_EQ(result, injected != 0 ? -50352 : 0);
        }
    }
}

} // namespace
