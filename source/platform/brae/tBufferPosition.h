// One side's position in a circular buffer: its published record, wake-up event and hooks.
#pragma once

#include "brae/iBufferPosition.h"
#include "brae/iBufferUpdater.h"
#include "brae/iTimerTimeout.h"
#include "brae/tBufferPositionRecord.h"
#include "brae/tBufferPositionShared.h"
#include "brae/tCompositeMemBlockReference.h"
#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/sync/iSync.h"

#include <atomic>
#include <cstddef>

namespace nBRAE100 {

// The owner of a position publishes its byte count in the record (writeRecord); the partner
// reads it without locks (readRecord) or blocks until it reaches a target (waitForPosition).
//
// Threads: exactly one owner thread publishes at a time. Any thread may read the record, wait
// on it, or store a status (setStatus, the cancel path); everything else (memory, hooks, kind,
// time-out) is configured while nobody uses the position.
//
// Waiting: a waiter blocks on the record's sequence word (a futex, process-shared only when the
// shared part may be used by other processes) for one slice at a time, bounded by the position's
// time-out, and re-reads the record after each slice, so it also notices a partner that publishes
// without waking it. Slices start at kWaitSliceNanoseconds and double while nothing is published,
// up to kWaitSliceMaxNanoseconds. A publication that
// reaches a waiter's target, a published non-zero status and a stored status wake the waiters;
// with nobody waiting a publication makes no system call. This wake is separate from the
// wake-up event, which only a kind-1 position with a time-out signals.
class TARN_PLATFORM_EXPORT tBufferPosition final : public iBufferPosition
{
public:
    NBECK_IDENTITY(tBufferPosition, iBufferPosition)

    enum tKind : u32 {
        // Publications with the wake flag signal the wake-up event (when a time-out is set).
        kKindSignalling = 1,
        // The event is never signalled; partners wait on the record.
        kKindPolled = 2,
    };
    enum tWaitMode : u32 {
        // Refresh hook, then block until the target is reached, refreshing after every slice.
        kWaitRefreshAndBlock = 0,
        kWaitRefreshOnly = 2, // refresh hook, then return the record at once
        // Any other mode blocks like mode 0 without calling the refresh hook.
        kWaitBlockWithoutRefresh = 1,
    };

    // First sleep of a waiter before it re-reads the record, and the longest one: each slice
    // that passes without a publication doubles the next.
    static constexpr u64 kWaitSliceNanoseconds = 10'000'000;
    static constexpr u64 kWaitSliceMaxNanoseconds = 1'280'000'000;

    // Opens the wake-up event (an auto-reset event) and records its handle. Kind 1 or 2 (-50001
    // otherwise); timeout may be null (then waits never block). Errors of the event's opening.
    // The shared part (record, waiters, stored status) is the position's own.
    tBufferPosition(u32 kind, iTimerTimeout* timeout, tStatus2& status) noexcept;
    // The same over a shared part that lies elsewhere, typically in memory mapped by a partner in
    // another process: that memory must outlive the position, and every position bound to it
    // publishes, waits and cancels through it. A null shared part gives the position its own.
    tBufferPosition(u32 kind, iTimerTimeout* timeout, tBufferPositionShared* shared,
                    tStatus2& status) noexcept;
    // Closes the wake-up event. No thread may still wait on or publish through the position.
    ~tBufferPosition() override;
    tBufferPosition(const tBufferPosition&) = delete;
    tBufferPosition& operator=(const tBufferPosition&) = delete;

    // The buffer memory, a view of the memory given (which must outlive the position). -50352
    // when the view cannot be made.
    void attachMemory(const tCompositeMemBlockReference& memory, tStatus2& status) noexcept;
    const tCompositeMemBlockReference& getMemory() const noexcept { return _memory; }

    void setKind(u32 kind, tStatus2& status) noexcept;
    u32 getKind() const noexcept { return _kind; }
    void setTimeout(iTimerTimeout* timeout) noexcept { _timeout = timeout; }
    iTimerTimeout* getTimeout() const noexcept { return _timeout; }
    // Asked (reason kRefreshBeforeRead) to bring the record up to date before it is read.
    void setRefreshHook(iBufferUpdater* hook) noexcept { _refreshHook = hook; }
    iBufferUpdater* getRefreshHook() const noexcept { return _refreshHook; }
    // Told (reason kPublished) after every publication.
    void setNotifyHook(iBufferUpdater* hook) noexcept { _notifyHook = hook; }
    iBufferUpdater* getNotifyHook() const noexcept { return _notifyHook; }
    // The wake-up event's handle, through which a partner that knows only the position's
    // address can reach the event.
    tSyncHandle getEventHandle() const noexcept { return _eventHandle; }
    iSync* getWakeUpEvent() const noexcept { return _wakeUpEvent; }

    // The record itself, for partners that share it by address.
    tBufferPositionRecord& getRecord() noexcept { return _shared->record; }
    const tBufferPositionRecord& getRecord() const noexcept { return _shared->record; }
    // The whole shared part, for partners that bind a position of their own to it.
    tBufferPositionShared& getShared() noexcept { return *_shared; }
    const tBufferPositionShared& getShared() const noexcept { return *_shared; }
    // Whether the shared part lies outside this object.
    bool hasExternalShared() const noexcept { return _shared != &_ownShared; }

    // Publishes the values (owner only). With a stored status: raises it and publishes nothing.
    // With wake: signals the wake-up event of a kind-1 position that has a time-out. Then calls
    // the notify hook, whose failure is merged. Every publication increments the change sequence
    // after the record, except one by an owner that says it is bounded by its partner (it
    // reserves nothing beyond what the partner's current record allows) and that keeps the
    // previous publication's status and moves neither its position nor its reservedEnd back: a
    // partner that saw the same change sequence before reading a record and later knows that
    // every record since differs from it only by steps forward.
    void writeRecord(u64 position, u64 reservedEnd, i32 statusCode, tStatus2& status, u32 wake,
                     bool bounded = false) noexcept;
    // The change sequence (acquire): read it before the record whose changes it is to reveal.
    u32 getChangeSequence() const noexcept
    {
        return _shared->changeSequence.load(std::memory_order_acquire);
    }
    // A consistent copy of the latest publication.
    tBufferPositionValues readRecord() const noexcept { return readRecord(_shared->record); }
    static tBufferPositionValues readRecord(const tBufferPositionRecord& record) noexcept;
    // Reads the record, waiting in modes other than 2 while its position is below target and its
    // status is 0, bounded by the time-out and ended by a stored status. The record's own status
    // is returned in the values, not merged; the stored status, the hooks' and the time-out's
    // errors go into status.
    tBufferPositionValues waitForPosition(u64 target, u32 mode, tStatus2& status) noexcept;
    // Stores code (0 clears it); while set, every operation on the position reports it. Wakes
    // the waiters, and signals the event under the condition of writeRecord's wake.
    void setStatus(const tStatus2& stored, tStatus2& status) noexcept;
    void clearStatus() noexcept;
    i32 getStoredStatus() const noexcept
    {
        return _shared->storedStatus.load(std::memory_order_acquire);
    }

    // Blocks until record's position reaches target, its status turns non-zero, the time-out
    // expires or a status is stored. Without a time-out it returns at once.
    // Blocks until the record reaches target, a status is stored or the time-out ends; with
    // refreshEachSlice the refresh hook runs after every slice of sleep.
    void _blockUntil(tBufferPositionRecord& record, u64 target, bool refreshEachSlice,
                     tStatus2& status) noexcept;

    // How many threads are blocked on the record now (tests use it to know a waiter sleeps).
    u32 getWaiterCount() const noexcept
    {
        return _shared->waiterCount.load(std::memory_order_acquire);
    }

private:
    void _raiseStored(tStatus2& status) const noexcept;
    void _signalEvent(tStatus2& status) noexcept;
    void _wakeWaiters(u64 position, bool always) noexcept;
    void _publisherBarrier() const noexcept;
    void _waiterBarrier() const noexcept;
    void _registerWaiter(u64 target) noexcept;
    void _unregisterWaiter() noexcept;
    void _refresh(tStatus2& status) noexcept;

    static constexpr std::size_t kCacheLineBytes = tBufferPositionShared::kCacheLineBytes;

    // What a partner sees: the record (starts at position 0, status 0), the waiter bookkeeping
    // that publishers read at every publication and the stored status. Either _ownShared or a
    // part elsewhere; fixed at construction.
    tBufferPositionShared _ownShared;
    tBufferPositionShared* _shared = &_ownShared;
    // Nanoseconds the last wait of this side took; a short spin before sleeping pays only when
    // waits are short. Written after every wait, so kept away from what publishers read.
    alignas(kCacheLineBytes) std::atomic<u64> _lastWaitNanoseconds{~u64{0}};
    tCompositeMemBlockReference _memory;
    iSync* _wakeUpEvent = nullptr; // owned
    tSyncHandle _eventHandle;
    iTimerTimeout* _timeout = nullptr;      // not owned
    iBufferUpdater* _refreshHook = nullptr; // not owned
    iBufferUpdater* _notifyHook = nullptr;  // not owned
    u32 _kind = kKindPolled;
    // Whether publications need only a compiler barrier (see _wakeWaiters); fixed at construction.
    bool _lightPublisher = false;
};

} // namespace nBRAE100
