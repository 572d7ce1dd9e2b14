// Publishing, reading and waiting on one side's buffer position record.
#include "brae/tBufferPosition.h"

#include "brae/braeStatus.h"
#include "wold/sync/syncObjects.h"

#include <chrono>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nBRAE100 {

NBECK_DEFINE_IDENTITY(tBufferPosition);

namespace {

constexpr const char* kComponent = "tarnu";

// A waiter whose recent waits ended this soon polls the record this long before it sleeps: a
// sleep and its wake-up cost tens of microseconds, which a partner that is about to publish makes
// a waste. Waits that take longer switch the polling off again, so an idle reader stays asleep.
constexpr u64 kSpinNanoseconds = 50'000;

u64 monotonicNanoseconds() noexcept
{
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
}

inline void cpuRelax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The futex is process-shared (no private flag), so that partners mapping the record in another
// process can wake and wait too.
u32* futexWord(std::atomic<u32>& word) noexcept
{
    static_assert(sizeof(std::atomic<u32>) == sizeof(u32));
    return reinterpret_cast<u32*>(&word);
}

void futexWait(std::atomic<u32>& word, u32 expected, u64 nanoseconds) noexcept
{
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000u);
    timeout.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000u);
    // Returns early on a wake, a signal or a changed word; the caller re-reads in every case.
    syscall(SYS_futex, futexWord(word), FUTEX_WAIT, expected, &timeout, nullptr, 0);
}

void futexWakeAll(std::atomic<u32>& word) noexcept
{
    syscall(SYS_futex, futexWord(word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

} // namespace

tBufferPosition::tBufferPosition(u32 kind, iTimerTimeout* timeout, tStatus2& status) noexcept
    : tBufferPosition(kind, timeout, nullptr, status)
{}

tBufferPosition::tBufferPosition(u32 kind, iTimerTimeout* timeout, tBufferPositionShared* shared,
                                 tStatus2& status) noexcept
    : _shared(shared != nullptr ? shared : &_ownShared), _memory(status), _timeout(timeout)
{
    if (status.isFatal())
        return;
    if (kind != kKindSignalling && kind != kKindPolled) {
        status.raise(kStatusInvalidParameter, kComponent, __FILE__, __LINE__);
        return;
    }
    _kind = kind;
    tSyncParameters parameters;
    parameters.words[0] = 2; // an auto-reset event, not signalled
    i32 code = 0;
    _wakeUpEvent = syncOpen(parameters, &code);
    if (_wakeUpEvent != nullptr)
        _eventHandle = _wakeUpEvent->getHandle(0, &code);
    if (code < 0)
        status.raise(code, kComponent, __FILE__, __LINE__);
}

tBufferPosition::~tBufferPosition()
{
    if (_wakeUpEvent != nullptr) {
        i32 code = 0;
        syncClose(_wakeUpEvent, &code);
    }
}

void tBufferPosition::attachMemory(const tCompositeMemBlockReference& memory,
                                   tStatus2& status) noexcept
{
    _memory.assignView(memory, status);
}

void tBufferPosition::setKind(u32 kind, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    if (kind != kKindSignalling && kind != kKindPolled) {
        status.raise(kStatusInvalidParameter, kComponent, __FILE__, __LINE__);
        return;
    }
    _kind = kind;
}

void tBufferPosition::_raiseStored(tStatus2& status) const noexcept
{
    const i32 stored = getStoredStatus();
    if (stored != 0)
        status.raise(stored, kComponent, __FILE__, __LINE__);
}

void tBufferPosition::_signalEvent(tStatus2& status) noexcept
{
    if (_kind != kKindSignalling || _timeout == nullptr || _wakeUpEvent == nullptr)
        return;
    i32 code = 0;
    _wakeUpEvent->signal(&code);
    if (code < 0)
        status.raise(code, kComponent, __FILE__, __LINE__);
}

void tBufferPosition::_wakeWaiters(u64 position, bool always) noexcept
{
    // Pairs with the waiter's registration: either the waiter sees the new sequence before it
    // sleeps, or this sees the waiter and wakes it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (_shared->waiterCount.load(std::memory_order_seq_cst) == 0)
        return;
    if (!always && position < _shared->waiterTarget.load(std::memory_order_seq_cst))
        return;
    futexWakeAll(_shared->record.recordSequence);
}

void tBufferPosition::writeRecord(u64 position, u64 reservedEnd, i32 statusCode, tStatus2& status,
                                  u32 wake) noexcept
{
    if (status.isFatal())
        return;
    if (getStoredStatus() != 0) {
        _raiseStored(status);
        return;
    }
    tBufferPositionRecord& record = _shared->record;
    const u32 sequence = record.recordSequence.load(std::memory_order_relaxed);
    tBufferPositionSlot& slot = record.slots[(sequence - 1u) & 1u];
    // A reader that copies this slot while it is rewritten must see the sequence move: the fence
    // orders the earlier increment before these stores.
    std::atomic_thread_fence(std::memory_order_release);
    slot.position.store(position, std::memory_order_relaxed);
    slot.reservedEnd.store(reservedEnd, std::memory_order_relaxed);
    slot.statusCode.store(statusCode, std::memory_order_relaxed);
    // Release: the buffer bytes before the published position are visible to whoever reads it.
    record.recordSequence.store(sequence + 1u, std::memory_order_release);
    _wakeWaiters(position, statusCode != 0);
    if (wake != 0)
        _signalEvent(status);
    if (_notifyHook != nullptr)
        _notifyHook->refresh(iBufferUpdater::kPublished, status);
}

tBufferPositionValues tBufferPosition::readRecord(const tBufferPositionRecord& record) noexcept
{
    for (;;) {
        const u32 sequence = record.recordSequence.load(std::memory_order_acquire);
        const tBufferPositionSlot& slot = record.slots[sequence & 1u];
        tBufferPositionValues values;
        values.position = slot.position.load(std::memory_order_relaxed);
        values.reservedEnd = slot.reservedEnd.load(std::memory_order_relaxed);
        values.statusCode = slot.statusCode.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (record.recordSequence.load(std::memory_order_relaxed) == sequence)
            return values;
    }
}

void tBufferPosition::_refresh(tStatus2& status) noexcept
{
    if (_refreshHook != nullptr)
        _refreshHook->refresh(iBufferUpdater::kRefreshBeforeRead, status);
}

tBufferPositionValues tBufferPosition::waitForPosition(u64 target, u32 mode,
                                                       tStatus2& status) noexcept
{
    if (status.isFatal())
        return {};
    if (getStoredStatus() != 0) {
        _raiseStored(status);
        return readRecord();
    }
    if (mode == kWaitRefreshAndBlock || mode == kWaitRefreshOnly) {
        _refresh(status);
        if (status.isFatal())
            return readRecord();
    }
    tBufferPositionValues values = readRecord();
    if (mode == kWaitRefreshOnly || values.position >= target || values.statusCode != 0)
        return values;
    // A partner that publishes only when refreshed is refreshed again after every slice of
    // the wait, so the wait ends within a slice of its data being there.
    _blockUntil(_shared->record, target, mode == kWaitRefreshAndBlock, status);
    return readRecord();
}

void tBufferPosition::setStatus(const tStatus2& stored, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _shared->storedStatus.store(stored.getCode(), std::memory_order_seq_cst);
    _wakeWaiters(0, true);
    _signalEvent(status);
}

void tBufferPosition::clearStatus() noexcept
{
    _shared->storedStatus.store(0, std::memory_order_seq_cst);
}

void tBufferPosition::_blockUntil(tBufferPositionRecord& record, u64 target, bool refreshEachSlice,
                                  tStatus2& status) noexcept
{
    if (status.isFatal() || _timeout == nullptr)
        return;
    const u64 began = monotonicNanoseconds();
    bool spun = _lastWaitNanoseconds.load(std::memory_order_relaxed) >= kSpinNanoseconds;
    for (;;) {
        if (getStoredStatus() != 0) {
            _raiseStored(status);
            break;
        }
        const u32 sequence = record.recordSequence.load(std::memory_order_acquire);
        const tBufferPositionValues values = readRecord(record);
        if (values.position >= target || values.statusCode != 0)
            break;
        // Warnings of the timer (the clock went back) belong to the timer's owner, who reads
        // them when it stops the timer; only its errors end the wait here.
        i32 code = 0;
        const u32 expired = _timeout->isExpired(&code);
        const u64 remaining = _timeout->remaining(tTimerTimeUnit::kNanoseconds, &code);
        if (code < 0) {
            status.raise(code, kComponent, __FILE__, __LINE__);
            break;
        }
        if (expired != 0 || remaining == 0)
            break;
        if (!spun) {
            spun = true;
            const u64 spinUntil = monotonicNanoseconds() + kSpinNanoseconds;
            u32 rounds = 0;
            while (record.recordSequence.load(std::memory_order_acquire) == sequence &&
                   getStoredStatus() == 0) {
                cpuRelax();
                if ((++rounds & 63u) == 0 && monotonicNanoseconds() >= spinUntil)
                    break;
            }
            continue;
        }
        const u64 slice = remaining < kWaitSliceNanoseconds ? remaining : kWaitSliceNanoseconds;
        // Registration before the last look at the record: a publisher that misses this waiter
        // has published before that look, so the look sees its sequence.
        _shared->waiterTarget.store(target, std::memory_order_seq_cst);
        if (_shared->waiterCount.fetch_add(1, std::memory_order_seq_cst) != 0)
            _shared->waiterTarget.store(0, std::memory_order_seq_cst);
        if (record.recordSequence.load(std::memory_order_seq_cst) == sequence &&
            getStoredStatus() == 0)
            futexWait(record.recordSequence, sequence, slice);
        _shared->waiterCount.fetch_sub(1, std::memory_order_seq_cst);
        // Only a slice that passed without a publication asks the partner to publish; a wake by
        // a publication is looked at first.
        if (refreshEachSlice && record.recordSequence.load(std::memory_order_acquire) == sequence) {
            _refresh(status);
            if (status.isFatal())
                break;
        }
    }
    _lastWaitNanoseconds.store(monotonicNanoseconds() - began, std::memory_order_relaxed);
}

} // namespace nBRAE100
