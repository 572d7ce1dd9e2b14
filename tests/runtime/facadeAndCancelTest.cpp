// The runtime facade's reentrant lock and its refusal, and cancels that reach a blocked control.
#include "tRecordingPrimitive.h"

#include "cairn/tPrimitiveSupervisorMap.h"
#include "cairn/tRuntimeFacade.h"
#include "cairn/tTask.h"
#include "wold/sync/syncObjects.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace nGILL100Test;
using nGILL100::tRuntimeFacade;
using nGILL100::tTask;
using nGILL100::tTaskFailure;

// Tests the facade's lock, cancels that arrive from other threads, and the map from IDs to
// supervisors. A task collects primitives, build creates their supervisors, and controls, cancels
// and teardown then act on those. A control may hold the facade for as long as it blocks, so a
// cancel has to work without it. The recorded calls go to one shared log, which tests that compare
// it clear first. Results come back through a status, and most tests use separate ones to keep an
// expected error from affecting later calls.
constexpr u32 kGenerousMilliseconds = 60000;

// Whether another thread is granted the lock right now (polling, so it never blocks).
bool otherThreadGetsIn(tRuntimeFacade& facade)
{
    u32 granted = 0;
    i32 code = 0;
    // A separate thread is needed because the lock is reentrant: the holder itself would be let in
    // again.
    std::thread other([&] {
        tStatus2 status;
        granted = facade.tryEnter(0, status);
        code = status.getCode();
        if (granted != 0)
            facade.exit(status);
    });
    other.join();
    // Being turned away because the lock is held is an ordinary answer, not an error.
    EXPECT_EQ(code, 0);
    return granted != 0;
}

TEST(tRuntimeFacade, IsReentrantAndHeldUntilTheLastExit)
{
    tStatus2 status;
    tRuntimeFacade facade(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_TRUE(otherThreadGetsIn(facade));

    EXPECT_NE(facade.enter(status), 0u);
    EXPECT_NE(facade.enter(status), 0u);
    EXPECT_FALSE(otherThreadGetsIn(facade));
    // Two entries need two exits; after this one the count is still one, so other threads stay
    // out.
    facade.exit(status);
    EXPECT_FALSE(otherThreadGetsIn(facade));
    facade.exit(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_TRUE(otherThreadGetsIn(facade));
}

TEST(tRuntimeFacade, LeavingWithoutHoldingIsAnError)
{
    tStatus2 status;
    tRuntimeFacade facade(status);
    facade.exit(status);
    // No thread has entered this facade, so there is nothing to release.
    EXPECT_EQ(status.getCode(), -50001);
}

TEST(tRuntimeFacade, ExitReleasesEvenWhenTheStatusHoldsAnError)
{
    tStatus2 status;
    tRuntimeFacade facade(status);
    ASSERT_NE(facade.enter(status), 0u);
    tStatus2 failed(-7);
    // Unlike enter, exit does its work despite an error in the status; otherwise a failure between
    // the two would leave the lock held. The -7 is kept for the caller.
    facade.exit(failed);
    EXPECT_EQ(failed.getCode(), -7);
    EXPECT_TRUE(otherThreadGetsIn(facade));
}

TEST(tRuntimeFacade, TheRefuseSwitchRefusesEntryWithItsCode)
{
    tStatus2 status;
    tRuntimeFacade facade(status);
    facade.setRefuseEntry(true);
    EXPECT_TRUE(facade.getRefuseEntry());
    EXPECT_EQ(facade.enter(status), 0u);
    EXPECT_EQ(status.getCode(), -88702);
    EXPECT_NE(status.toString().find("refused"), std::string::npos) << status.toString();

    // An error already in the status is kept, and entry is not even tried.
    tStatus2 failed(-3);
    facade.setRefuseEntry(false);
    EXPECT_EQ(facade.enter(failed), 0u);
    EXPECT_EQ(failed.getCode(), -3);

    // The first status still holds -88702 and would itself prevent entry, so a new one is needed.
    tStatus2 fresh;
    EXPECT_NE(facade.enter(fresh), 0u);
    // Entries granted before the switch is set are left as usual.
    facade.setRefuseEntry(true);
    facade.exit(fresh);
    EXPECT_EQ(fresh.getCode(), 0);
    facade.setRefuseEntry(false);
    EXPECT_TRUE(otherThreadGetsIn(facade));
}

// A control blocks in one primitive on a thread that holds the facade; a cancel from another
// thread, which cannot get the facade, still reaches it and ends the wait.
TEST(tTaskCancel, ReachesAControlBlockedWhileAnotherThreadHoldsTheFacade)
{
    tCallLog::clear();
    tStatus2 status;
    tTask task(status);
    task.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
    task.addPrimitive(tRecordingSettings(2), kRecordingSupervisorName, status);
    task.build(status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    // The lookup is by runtime primitive ID, here 2, not by the zero-based index that a failure
    // also records.
    auto* second = nBECK100::identityCast<tRecordingSupervisor>(task.getSupervisor(2));
    tRuntimeFacade& facade = task.getRuntimeFacade();

    tStatus2 controlStatus;
    std::thread controller([&] {
        // Entry has its own status so that the control's error stays apart in controlStatus. That
        // one is written by this thread and read by the test only after the join.
        tStatus2 entry;
        const u32 entered = facade.enter(entry);
        task.controlPrimitive(2, kControlBlockUntilCancel, nullptr, nullptr, controlStatus);
        if (entered != 0)
            facade.exit(entry);
    });

    // Waiting for the event makes sure the control is already blocked when the cancel is sent. A
    // result of 1 means it was signalled in time.
    i32 code = 0;
    // Whatever happens, the cancel below ends the controller thread before it is joined.
    EXPECT_EQ(second->getBlockedEvent()->wait(kGenerousMilliseconds, &code), 1u) << code;
    EXPECT_FALSE(otherThreadGetsIn(facade));

    tStatus2 cancelStatus;
    // The controller leaves the facade only after its control ends, and the control ends only
    // through this cancel. A cancel that waited for the facade would therefore deadlock.
    task.cancel(cancelStatus);
    controller.join();

    EXPECT_EQ(cancelStatus.getCode(), 0);
    // The interrupted control reports -88710, while the cancel itself succeeds.
    EXPECT_EQ(controlStatus.getCode(), -88710);
    EXPECT_EQ(task.getFailure().step, tTaskFailure::kStepControl);
    EXPECT_EQ(task.getFailure().runtimePrimitiveID, 2u);
    // Both primitives are asked to cancel, then both commit.
    EXPECT_EQ(tCallLog::joined(), "i1 i2 d1 d2 l1 l2 r1 r2 L1 L2 c2=100 q1 q2 k1 k2");
    EXPECT_TRUE(otherThreadGetsIn(facade));
}

TEST(tTaskCancel, ReachesEveryPrimitiveEvenWhenOneFails)
{
    tCallLog::clear();
    tRecordingSettings first(1);
    // The first primitive fails when asked to cancel, which tests that the second is still asked.
    first.failStep = tTaskFailure::kStepRequestCancel;
    first.failCode = -41;
    tStatus2 status;
    tTask task(status);
    task.addPrimitive(first, kRecordingSupervisorName, status);
    task.addPrimitive(tRecordingSettings(2), kRecordingSupervisorName, status);
    task.build(status);
    ASSERT_EQ(status.getCode(), 0);
    // Drops the entries from build, so the log holds only what requestCancel causes.
    tCallLog::clear();
    tStatus2 cancelStatus;
    task.requestCancel(cancelStatus);
    // The first primitive's error survives the second one's success.
    EXPECT_EQ(cancelStatus.getCode(), -41);
    // The mark after q1 belongs to the failed call. No k entries follow, because this only
    // requests the cancel and does not commit it.
    EXPECT_EQ(tCallLog::joined(), "q1! q2");
    EXPECT_EQ(task.getFailure().step, tTaskFailure::kStepRequestCancel);
    EXPECT_EQ(task.getFailure().primitiveIndex, 0u);
}

TEST(tTaskCancel, DoesNothingWhileTheTaskIsNotBuilt)
{
    tCallLog::clear();
    tStatus2 status;
    tTask task(status);
    task.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
    // Before build there are no supervisors to reach, and that is not an error. The second half
    // checks the same after teardown, where the empty log shows that no primitive was called.
    task.cancel(status);
    EXPECT_EQ(status.getCode(), 0);
    task.build(status);
    task.teardown(status);
    tCallLog::clear();
    task.cancel(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(tCallLog::joined(), "");
}

// Cancels from several threads while the controlling thread tears the task down: each cancel
// either reaches live supervisors or finds the task torn down, never a destroyed supervisor.
TEST(tTaskCancel, RacesWithTheTeardownSafely)
{
    for (int round = 0; round < 20; ++round) {
        // A new task per round gives the teardown another chance to meet the cancels at a
        // different point.
        tStatus2 status;
        tTask task(status);
        task.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
        task.addPrimitive(tRecordingSettings(2), kRecordingSupervisorName, status);
        task.build(status);
        ASSERT_EQ(status.getCode(), 0);
        std::thread cancellers[3];
        for (std::thread& canceller : cancellers)
            canceller = std::thread([&task] {
                for (int i = 0; i < 50; ++i) {
                    // Each cancel has a status of its own, so the threads do not share one.
                    tStatus2 local;
                    task.cancel(local);
                    EXPECT_EQ(local.getCode(), 0);
                }
            });
        // Runs while up to 3 * 50 = 150 cancels may still be under way. Those that come too late
        // must still report 0.
        task.teardown(status);
        // The threads refer to the task, so they must finish before it goes out of scope at the
        // end of the round.
        for (std::thread& canceller : cancellers)
            canceller.join();
        EXPECT_EQ(status.getCode(), 0);
    }
}

TEST(tRuntimeClasses, InterfacesAreKnownByNameButCreateNothing)
{
    for (const char* name : {"nGILL100::iPrimitiveSettings", "nGILL100::tPrimitiveSettings",
                             "nGILL100::iPrimitiveSupervisor"}) {
        i32 code = 0;
        const nBECK100::tClass found = nBECK100::tClass::forName(name, code);
        ASSERT_EQ(code, 0) << name;
        EXPECT_STREQ(found.getName(), name);
        // The lookup left code at 0, so the -88306 checked next comes from newInstance.
        EXPECT_EQ(found.newInstance(code), nullptr);
        EXPECT_EQ(code, -88306) << name;
    }
}

} // namespace

namespace {

TEST(tRuntimeFacade, OneThatCouldNotOpenItsLockRefusesEveryEntry)
{
    // Starting with an error leaves the facade without a usable lock. Entry is then tried with a
    // clean status, since an error already present would be kept and hide the -88702.
    tStatus2 failed(-9);
    tRuntimeFacade facade(failed);
    tStatus2 status;
    EXPECT_EQ(facade.enter(status), 0u);
    EXPECT_EQ(status.getCode(), -88702);
}

TEST(tPrimitiveSupervisorMap, AnswersByIDAndRefusesDuplicatesAndNull)
{
    // The supervisors are locals declared before the map, so they outlive the pointers it holds.
    tRecordingSupervisor first;
    tRecordingSupervisor second;
    nGILL100::tPrimitiveSupervisorMap map;
    tStatus2 status;
    map.add(4, &first, status);
    // The largest u32 is an ordinary ID here, not a marker for a missing entry.
    map.add(0xFFFFFFFF, &second, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(map.getSupervisor(4, status), &first);
    EXPECT_EQ(map.getSupervisor(0xFFFFFFFF, status), &second);
    EXPECT_EQ(map.getSupervisor(5, status), nullptr);
    EXPECT_EQ(status.getCode(), 0); // a missing partner is the caller's to judge

    tStatus2 duplicate;
    map.add(4, &second, duplicate);
    EXPECT_EQ(duplicate.getCode(), -50001);
    tStatus2 null;
    map.add(6, nullptr, null);
    EXPECT_EQ(null.getCode(), -50001);
    // Neither refused add changed the map: there are still two entries, and ID 4 still leads to
    // the first supervisor.
    EXPECT_EQ(map.getCount(), 2u);
    EXPECT_EQ(map.getSupervisor(4, status), &first);

    tStatus2 failed(-1);
    // ID 4 is present, but a status with an error yields null without an answer from the map.
    EXPECT_EQ(map.getSupervisor(4, failed), nullptr);
    map.clear();
    // This status is clean, so null here means that clear removed the entry.
    EXPECT_EQ(map.getSupervisor(4, status), nullptr);
}

} // namespace
