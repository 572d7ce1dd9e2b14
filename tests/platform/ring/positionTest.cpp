// The position record: its layout, the publication protocol, hooks, events, waits and cancel.
#include "brae/tBufferPosition.h"
#include "tTestTimeout.h"
#include "wold/sync/syncObjects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <latch>
#include <thread>

using nBRAE100::tBufferPosition;
using nBRAE100::tBufferPositionRecord;

namespace {

using tClock = std::chrono::steady_clock;

// Counts calls and their reasons.
class tCountingUpdater final : public nBRAE100::iBufferUpdater
{
public:
    // A fatal incoming status stops the call before it is counted. Otherwise the call is counted
    // first, then failWith is raised, then onRefresh runs, so a failing refresh still counts.
    void refresh(u32 reason, tStatus2& status) noexcept override
    {
        if (status.isFatal())
            return;
        // Reason 0 goes to calls[0] and any other reason to calls[1]. The hook test finds
        // publications in the first and waits in the second.
        ++calls[reason == 0 ? 0 : 1];
        if (failWith != 0)
            status.raise(failWith, "test", __FILE__, __LINE__);
        if (onRefresh)
            onRefresh();
    }
    int calls[2] = {0, 0};
    i32 failWith = 0;
    // Runs on the thread that called refresh, so a test can publish from inside a wait. It stays
    // empty unless set, and calling an empty std::function would throw out of a noexcept method,
    // hence the check.
    std::function<void()> onRefresh;
};

// Reads a word by byte offset instead of by member, so the tests pin the layout itself. memcpy
// keeps the access free of alignment and aliasing trouble.
template <typename T>
T wordAt(const tBufferPositionRecord& record, std::size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const u8*>(&record) + offset, sizeof(T));
    return value;
}

// Waits (without sleeping in fixed steps) until a thread blocks on the position.
void awaitWaiter(const tBufferPosition& position)
{
    // The deadline keeps a wait that never registers from hanging the test run.
    const auto deadline = tClock::now() + std::chrono::seconds(20);
    while (position.getWaiterCount() == 0 && tClock::now() < deadline)
        std::this_thread::yield();
    // A fatal assertion leaves only this helper. The calling thread carries on and still publishes
    // or cancels, which lets the blocked waiter go.
    ASSERT_GT(position.getWaiterCount(), 0u);
}

} // namespace

// The low bit of the sequence names the slot: publication 1 fills slot 1 at offset 32, publication
// 2 fills slot 0 at offset 8. Within a slot the position is at +0, the reserved end at +8 and the
// status code at +16.
TEST(PositionRecord, PublicationsAlternateSlotsAtTheDocumentedOffsets)
{
    tStatus2 status;
    tBufferPosition position(2, nullptr, status);
    const tBufferPositionRecord& record = position.getRecord();
    EXPECT_EQ(wordAt<u32>(record, 0), 0u);
    // Eight different bytes show that the whole 64-bit position is stored in order, and the
    // negative code shows that the sign survives.
    position.writeRecord(0x1122334455667788ull, 0x99, -5, status, 0);
    EXPECT_EQ(wordAt<u32>(record, 0), 1u);
    EXPECT_EQ(wordAt<u64>(record, 32), 0x1122334455667788ull) << "slot 1 after one publication";
    EXPECT_EQ(wordAt<u64>(record, 40), 0x99u);
    EXPECT_EQ(wordAt<i32>(record, 48), -5);
    position.writeRecord(7, 8, 9, status, 0);
    EXPECT_EQ(wordAt<u32>(record, 0), 2u);
    EXPECT_EQ(wordAt<u64>(record, 8), 7u);
    EXPECT_EQ(wordAt<u64>(record, 16), 8u);
    EXPECT_EQ(wordAt<i32>(record, 24), 9);
    EXPECT_EQ(wordAt<u64>(record, 32), 0x1122334455667788ull) << "the older slot is untouched";
    // The sequence is now 2, so the reader must pick slot 0 and return 7, 8 and 9, not the older
    // values still lying in slot 1.
    const auto values = position.readRecord();
    EXPECT_EQ(values.position, 7u);
    EXPECT_EQ(values.reservedEnd, 8u);
    EXPECT_EQ(values.statusCode, 9);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(PositionRecord, ReadsARecordPublishedByAPartnerThroughMemoryAlone)
{
    // A partner elsewhere writes the words itself, in the documented order.
    alignas(8) u8 shared[sizeof(tBufferPositionRecord)] = {};
    const u64 position = 4096;
    const u64 reserved = 5000;
    const i32 code = 1;
    std::memcpy(shared + 32, &position, 8);
    std::memcpy(shared + 40, &reserved, 8);
    std::memcpy(shared + 48, &code, 4);
    // Sequence 1 selects slot 1, the one filled at offset 32. The sequence goes in last because a
    // reader that sees it takes the slot to be complete.
    const u32 sequence = 1;
    std::memcpy(shared + 0, &sequence, 4);
    tBufferPositionRecord record{};
    std::memcpy(static_cast<void*>(&record), shared, sizeof shared);
    // This form of readRecord works on a bare record, with no position object, hooks or stored
    // status involved.
    const auto values = tBufferPosition::readRecord(record);
    EXPECT_EQ(values.position, 4096u);
    EXPECT_EQ(values.reservedEnd, 5000u);
    EXPECT_EQ(values.statusCode, 1);
}

TEST(PositionConstruction, KindIsOneOrTwoAndTheEventHandleResolves)
{
    tStatus2 status;
    // A bad kind is reported through the status argument, not by an exception.
    tBufferPosition bad(3, nullptr, status);
    EXPECT_EQ(status.getCode(), -50001);
    // Without this the error from the bad kind would still be in status when the valid
    // construction is checked.
    status.clear();
    tBufferPosition position(1, nullptr, status);
    ASSERT_EQ(status.getCode(), 0);
    i32 code = 0;
    iSync* reference = syncFromHandle(position.getEventHandle(), &code);
    ASSERT_NE(reference, nullptr);
    // The reference obtained from the handle is closed here, separately from the position that
    // owns the event.
    syncClose(reference, &code);
    EXPECT_EQ(code, 0);
}

TEST(PositionHooks, NotifyAfterPublicationRefreshBeforeReads)
{
    tStatus2 status;
    tBufferPosition position(2, nullptr, status);
    tCountingUpdater notify;
    tCountingUpdater refresh;
    position.setNotifyHook(&notify);
    position.setRefreshHook(&refresh);
    position.writeRecord(10, 10, 0, status, 0);
    EXPECT_EQ(notify.calls[0], 1);
    // Target 0 is already met by position 10, so none of these three waits has a reason to block.
    // Only the two refreshing modes reach the hook, which gives the count of 2.
    position.waitForPosition(0, tBufferPosition::kWaitRefreshOnly, status);
    position.waitForPosition(0, tBufferPosition::kWaitRefreshAndBlock, status);
    position.waitForPosition(0, tBufferPosition::kWaitBlockWithoutRefresh, status);
    EXPECT_EQ(refresh.calls[1], 2) << "mode 1 does not refresh";
    refresh.failWith = -9;
    // A failing refresh puts its error in the caller's status, yet the wait still returns the
    // current record, here position 10.
    const auto values = position.waitForPosition(0, tBufferPosition::kWaitRefreshOnly, status);
    EXPECT_EQ(status.getCode(), -9);
    EXPECT_EQ(values.position, 10u);
}

TEST(PositionHooks, RefreshThatPublishesEndsTheWaitAtOnce)
{
    tStatus2 status;
    tTestTimeout timeout(-1);
    tBufferPosition position(2, &timeout, status);
    tCountingUpdater refresh;
    // Runs inside waitForPosition on the waiting thread. With an unlimited time-out and no other
    // thread, this publication of 500 is all that can satisfy the target of 400.
    refresh.onRefresh = [&] {
        tStatus2 local;
        position.writeRecord(500, 500, 0, local, 0);
    };
    position.setRefreshHook(&refresh);
    const auto values =
        position.waitForPosition(400, tBufferPosition::kWaitRefreshAndBlock, status);
    EXPECT_EQ(values.position, 500u);
    EXPECT_EQ(status.getCode(), 0);
}

// A partner that publishes only when it is refreshed, and has its data only by the third
// refresh: the wait refreshes again after each slice and ends then, long before its time-out;
// mode 1 never refreshes and waits its time-out out.
TEST(PositionHooks, AWaitRefreshesAgainAfterEverySlice)
{
    for (const u32 mode : {u32{tBufferPosition::kWaitRefreshAndBlock},
                           u32{tBufferPosition::kWaitBlockWithoutRefresh}}) {
        tStatus2 status;
        // Generous for the refreshing wait, which ends after two slices; short for mode 1.
        tTestTimeout timeout(mode == tBufferPosition::kWaitRefreshAndBlock ? 5000 : 30);
        tBufferPosition position(2, &timeout, status);
        tCountingUpdater refresh;
        int refreshes = 0;
        refresh.onRefresh = [&] {
            // The first two refreshes leave the position at 0, short of 400, so the wait has to
            // come back for a third one.
            if (++refreshes == 3) {
                tStatus2 local;
                position.writeRecord(500, 500, 0, local, 0);
            }
        };
        position.setRefreshHook(&refresh);
        const auto values = position.waitForPosition(400, mode, status);
        if (mode == tBufferPosition::kWaitRefreshAndBlock) {
            EXPECT_EQ(values.position, 500u);
            EXPECT_EQ(refreshes, 3);
        } else {
            // Running out of time is not an error: the caller gets the unchanged record and a
            // status of 0, and must compare the position with its target.
            EXPECT_EQ(values.position, 0u);
            EXPECT_EQ(refreshes, 0);
        }
        EXPECT_EQ(status.getCode(), 0);
    }
}

TEST(PositionEvent, SignalledOnlyByAKindOnePositionWithATimeout)
{
    struct tCase
    {
        u32 kind;
        bool withTimeout;
        // Passed as the last argument of writeRecord; non-zero asks for the event to be signalled.
        u32 wake;
        bool signalled;
    };
    // Each row after the first changes one condition: no wake-up asked for, no time-out, or kind
    // 2. Each change alone is enough to keep the event unsignalled.
    const tCase cases[] = {
        {1, true, 1, true}, {1, true, 0, false}, {1, false, 1, false}, {2, true, 1, false}};
    for (const tCase& c : cases) {
        tStatus2 status;
        tTestTimeout timeout(-1);
        tBufferPosition position(c.kind, c.withTimeout ? &timeout : nullptr, status);
        position.writeRecord(1, 1, 0, status, c.wake);
        i32 code = 0;
        // A wait of 0 only polls: 1 means signalled, 0 means not.
        EXPECT_EQ(position.getWakeUpEvent()->wait(0, &code), c.signalled ? 1u : 0u)
            << c.kind << c.withTimeout << c.wake;
        tStatus2 stored(-88710);
        position.setStatus(stored, status);
        // The wake argument plays no part here. In the second row the publication left the event
        // unsignalled, so the 1 expected below can only come from setStatus.
        const bool eventful = c.kind == 1 && c.withTimeout;
        EXPECT_EQ(position.getWakeUpEvent()->wait(0, &code), eventful ? 1u : 0u)
            << "setStatus signals like a publication with wake-up";
    }
}

TEST(PositionStoredStatus, OverridesEveryOperationUntilCleared)
{
    tStatus2 status;
    tBufferPosition position(2, nullptr, status);
    position.writeRecord(5, 5, 0, status, 0);
    // The status is stored in the position, while the second argument reports on the call itself
    // and therefore stays 0.
    position.setStatus(tStatus2(-88710), status);
    EXPECT_EQ(status.getCode(), 0);
    position.writeRecord(9, 9, 0, status, 0);
    EXPECT_EQ(status.getCode(), -88710);
    EXPECT_EQ(position.readRecord().position, 5u) << "nothing published";
    // Cleared so that the code seen next must come from the wait and not from the refused
    // publication.
    status.clear();
    const auto values = position.waitForPosition(0, tBufferPosition::kWaitRefreshOnly, status);
    EXPECT_EQ(status.getCode(), -88710);
    EXPECT_EQ(values.position, 5u);
    // Two separate things are reset: clearStatus removes the status stored in the position, clear
    // only empties the caller's copy. Publishing works again after the first.
    position.clearStatus();
    status.clear();
    position.writeRecord(9, 9, 0, status, 0);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(position.readRecord().position, 9u);
}

TEST(PositionWait, WithoutATimeoutOrPastItNothingBlocks)
{
    tStatus2 status;
    tBufferPosition none(2, nullptr, status);
    // Without a time-out object the wait returns the current record at once, and the expired one
    // below does the same. Both leave status at 0 although the target of 100 was missed.
    EXPECT_EQ(none.waitForPosition(100, 0, status).position, 0u);
    tTestTimeout expired(0);
    tBufferPosition past(2, &expired, status);
    EXPECT_EQ(past.waitForPosition(100, 0, status).position, 0u);
    EXPECT_EQ(status.getCode(), 0);
}

// A publication that reaches the target ends the wait at once, whether it passes the target or
// lands exactly on it, and whether it comes while the waiter sleeps or before it waits. The
// time-out lies far beyond the bound, so only a wait that misses the target reaches it.
TEST(PositionWait, APublicationReachingTheTargetEndsTheWait)
{
    struct tCase
    {
        const char* what;
        u64 published;
        bool beforeTheWait;
    };
    const tCase cases[] = {
        {"beyond, while waiting", 150, false},
        {"exactly, while waiting", 100, false},
        {"exactly, before the wait", 100, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        tTestTimeout timeout(120000);
        tBufferPosition position(2, &timeout, status);
        // The publisher overwrites this from its own thread. It is read only after the join, so
        // the two accesses do not race.
        tClock::time_point publishedAt = tClock::now();
        std::thread publisher;
        if (c.beforeTheWait) {
            position.writeRecord(c.published, c.published, 0, status, 0);
        } else {
            publisher = std::thread([&] {
                awaitWaiter(position);
                tStatus2 local;
                position.writeRecord(50, 50, 0, local, 0); // short of the target: sleeps on
                // Taken before the publication, so the measured span covers the whole way from
                // publishing to the waiter's return.
                publishedAt = tClock::now();
                position.writeRecord(c.published, c.published, 0, local, 0);
            });
        }
        const auto values = position.waitForPosition(100, 0, status);
        const auto returnedAt = tClock::now();
        // In the case published beforehand no thread was started, and joining an empty std::thread
        // would throw.
        if (publisher.joinable())
            publisher.join();
        EXPECT_EQ(values.position, c.published);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_LT(returnedAt - publishedAt, std::chrono::seconds(30));
    }
}

TEST(PositionWait, APartnerThatPublishesWithoutWakingIsNoticedAfterASlice)
{
    tStatus2 status;
    tTestTimeout timeout(-1);
    tBufferPosition position(2, &timeout, status);
    std::thread partner([&] {
        awaitWaiter(position);
        // Another process would write the shared words and never call the futex.
        tBufferPositionRecord& record = position.getRecord();
        const u32 sequence = record.recordSequence.load();
        // Picks the slot the current sequence does not select, so readers of the old record are
        // undisturbed. For sequence 0 the unsigned subtraction wraps and the low bit gives slot 1,
        // matching the new sequence 1.
        auto& slot = record.slots[(sequence - 1u) & 1u];
        slot.position.store(200);
        slot.reservedEnd.store(200);
        slot.statusCode.store(0);
        // Stored after the slot's words, since this is what makes them current. It wakes nobody:
        // the waiter finds 200 only when it looks at the record again after a slice.
        record.recordSequence.store(sequence + 1u);
    });
    const auto began = tClock::now();
    const auto values = position.waitForPosition(100, 0, status);
    partner.join();
    EXPECT_EQ(values.position, 200u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_LT(tClock::now() - began, std::chrono::seconds(10));
}

TEST(PositionWait, FinalStatusInTheRecordEndsTheWait)
{
    tStatus2 status;
    tTestTimeout timeout(-1);
    tBufferPosition position(2, &timeout, status);
    std::thread publisher([&] {
        awaitWaiter(position);
        tStatus2 local;
        // Position 50 is short of the target of 100, so it is the status code 1 that ends the
        // wait.
        position.writeRecord(50, 50, 1, local, 0);
    });
    const auto values = position.waitForPosition(100, 0, status);
    publisher.join();
    EXPECT_EQ(values.position, 50u);
    EXPECT_EQ(values.statusCode, 1);
    EXPECT_EQ(status.getCode(), 0) << "the record's status is not merged";
}

TEST(PositionWait, CancelFromAThirdThreadEndsABlockedWaitPromptly)
{
    tStatus2 status;
    tTestTimeout timeout(-1); // unlimited: only the cancel can end the wait
    tBufferPosition position(2, &timeout, status);
    tClock::time_point cancelledAt;
    std::thread canceller([&] {
        awaitWaiter(position);
        tStatus2 local;
        cancelledAt = tClock::now();
        // Nothing is published here. The stored status alone wakes the waiter, which returns with
        // that status and position 0.
        position.setStatus(tStatus2(-88710), local);
    });
    const auto values = position.waitForPosition(100, 0, status);
    const auto returnedAt = tClock::now();
    canceller.join();
    EXPECT_EQ(status.getCode(), -88710);
    EXPECT_EQ(values.position, 0u);
    // Generous: the point is that it does not wait for the (unlimited) time-out.
    EXPECT_LT(returnedAt - cancelledAt, std::chrono::seconds(5));
}

TEST(PositionWait, TimeOutNeverEndsTheWaitEarlierThanAsked)
{
    for (const long long milliseconds : {1LL, 5LL, 30LL}) {
        tStatus2 status;
        tTestTimeout timeout(milliseconds);
        tBufferPosition position(2, &timeout, status);
        // Read before the restart, so the measured span can only be longer than the time-out's
        // own. Read afterwards, it could come out slightly short and fail a correct wait.
        const auto began = tClock::now();
        timeout.restart(milliseconds);
        // Nobody publishes, so target 1 is never met and only the time-out ends this wait.
        position.waitForPosition(1, 0, status);
        EXPECT_GE(tClock::now() - began, std::chrono::milliseconds(milliseconds));
        EXPECT_EQ(status.getCode(), 0);
    }
}

TEST(PositionWait, SeveralWaitersAreAllWoken)
{
    tStatus2 status;
    tTestTimeout timeout(-1);
    tBufferPosition position(2, &timeout, status);
    std::latch started(3);
    std::thread waiters[3];
    u64 seen[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the loop changes it while the thread runs. Each
        // thread writes its own element of seen, which is read only after the joins.
        waiters[i] = std::thread([&, i] {
            tStatus2 local;
            started.count_down();
            seen[i] = position.waitForPosition(static_cast<u64>(100 + i), 0, local).position;
        });
    }
    started.wait();
    const auto deadline = tClock::now() + std::chrono::seconds(20);
    // The latch only shows that the threads have started, not that they wait. A thread arriving
    // after the publication would return without having been woken, so all three must be counted
    // first.
    while (position.getWaiterCount() < 3 && tClock::now() < deadline)
        std::this_thread::yield();
    tStatus2 local;
    // One publication of 1000 passes the targets 100, 101 and 102 together. If it woke a single
    // waiter, the others would depend on their slices to notice it.
    position.writeRecord(1000, 1000, 0, local, 0);
    for (auto& waiter : waiters)
        waiter.join();
    for (const u64 value : seen)
        EXPECT_EQ(value, 1000u);
}
