// The task runtime without memory: every allocation of adding, reading and building may fail,
// and each such failure is reported as -50352 and leaves nothing behind.
#include "tRecordingPrimitive.h"

#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "cairn/tTask.h"
#include "support/tScopedFaultInjection.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace nGILL100Test;
using nGILL100::tTask;

// Runs operation with the n-th allocation failing, for n = 1, 2, ... until an operation sees no
// injected failure; check gets the status of each run.
void failEachAllocationInTurn(const std::function<void(tTask&, tStatus2&)>& prepare,
                              const std::function<void(tTask&, tStatus2&)>& operation,
                              const std::function<void(tTask&, const tStatus2&)>& check)
{
    // Baselines taken once before the loop: every run has to return to them, so a leak shows in
    // the very run that caused it.
    const i32 settingsBefore = tRecordingSettings::liveCount.load();
    const i32 supervisorsBefore = tRecordingSupervisor::liveCount.load();
    u32 failedRuns = 0;
    // An operation with three allocations takes four runs: n = 1, 2 and 3 each fail one of them,
    // and n = 4 finds nothing to fail and ends the loop.
    for (u64 n = 1;; ++n) {
        SCOPED_TRACE(::testing::Message() << "allocation " << n);
        bool injected = false;
        {
            // Status and task live in this inner scope so that they are destroyed before the live
            // objects are counted.
            tStatus2 status;
            tTask task(status);
            prepare(task, status);
            ASSERT_EQ(status.getCode(), 0);
            // Starts the count after prepare, so that n = 1 means the first allocation of the
            // operation and not one made while setting up.
            tMemFaultInjector::resetCount();
            {
                // The injection ends with this scope. check and the test framework allocate too
                // and must not be hit by it.
                tScopedFaultInjection fault(n, tScopedFaultInjection::kFailOnce);
                operation(task, status);
            }
            injected = tMemFaultInjector::failuresInjected() != 0;
            check(task, status);
            // A run with an injected failure may still succeed if the operation can do without
            // that allocation, so fatal results are counted separately from injected ones.
            failedRuns += status.isFatal() ? 1 : 0;
        }
        EXPECT_EQ(tRecordingSettings::liveCount.load(), settingsBefore);
        EXPECT_EQ(tRecordingSupervisor::liveCount.load(), supervisorsBefore);
        if (!injected)
            break;
        // Bounds the loop in case a failure is injected on every run, which would otherwise go on
        // forever.
        ASSERT_LT(n, 10000u) << "the operation never stops allocating";
    }
    // Some allocation of the operation's own must have been reached.
    EXPECT_GT(failedRuns, 0u);
}

TEST(tTaskWithoutMemory, AddingFailsCleanly)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    failEachAllocationInTurn(
        [](tTask& task, tStatus2& status) {
            task.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
        },
        [](tTask& task, tStatus2& status) {
            task.addPrimitive(tRecordingSettings(2), kRecordingSupervisorName, status);
        },
        [](tTask& task, const tStatus2& status) {
            // All or nothing: either the second primitive is added completely, or the task still
            // holds just the one from prepare.
            if (status.isFatal()) {
                EXPECT_EQ(status.getCode(), -50352);
                EXPECT_EQ(task.getPrimitiveCount(), 1u);
            } else {
                EXPECT_EQ(task.getPrimitiveCount(), 2u);
            }
        });
}

TEST(tTaskWithoutMemory, ReadingFailsCleanly)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    // The stored form is written once, without injected failures, and read again in each run.
    std::vector<u8> bytes;
    {
        tStatus2 status;
        tTask original(status);
        original.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
        original.addPrimitive(tRecordingSettings(2, 1), kRecordingSupervisorName, status);
        nBECK100::tMemoryObjectWriter writer(bytes);
        original.writePrimitives(writer, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    // Nothing to prepare: the task starts empty, so after a failed read the count must be 0, even
    // if the first of the two primitives had already been read.
    failEachAllocationInTurn([](tTask&, tStatus2&) {},
                             [&bytes](tTask& task, tStatus2& status) {
                                 nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
                                 task.readPrimitives(reader, status);
                             },
                             [](tTask& task, const tStatus2& status) {
                                 if (status.isFatal()) {
                                     EXPECT_EQ(status.getCode(), -50352);
                                     // A count of 1 here would mean that a half-read task was
                                     // kept.
                                     EXPECT_EQ(task.getPrimitiveCount(), 0u);
                                 } else {
                                     EXPECT_EQ(task.getPrimitiveCount(), 2u);
                                 }
                             });
}

TEST(tTaskWithoutMemory, BuildingFailsCleanly)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    failEachAllocationInTurn(
        [](tTask& task, tStatus2& status) {
            // Two linked primitives, so that the allocations for both supervisors and for their
            // link are covered.
            task.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
            task.addPrimitive(tRecordingSettings(2, 1), kRecordingSupervisorName, status);
        },
        [](tTask& task, tStatus2& status) { task.build(status); },
        [](tTask& task, const tStatus2& status) {
            if (status.isFatal()) {
                EXPECT_EQ(status.getCode(), -50352);
                EXPECT_FALSE(task.isBuilt());
                // Running out of memory must also be recorded as the task's failure, not only
                // returned in the status.
                EXPECT_TRUE(task.getFailure().isFailure());
            } else {
                EXPECT_TRUE(task.isBuilt());
            }
        });
}

} // namespace
