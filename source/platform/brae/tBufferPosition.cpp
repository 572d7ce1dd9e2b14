// Publishing, reading and waiting on one side's buffer position record.
#include "brae/tBufferPosition.h"

#include "brae/braeStatus.h"
#include "wold/sync/syncObjects.h"
#include "wold/time/tVirtualClock.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <linux/membarrier.h>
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

u32* futexWord(std::atomic<u32>& word) noexcept
{
    static_assert(sizeof(std::atomic<u32>) == sizeof(u32));
    return reinterpret_cast<u32*>(&word);
}

// A part shared between processes needs the process-shared futex (the kernel finds the word by
// its page); a part within one process takes the cheaper private one. Waiters and wakers read
// the choice from the same shared word, so they always agree.
int futexOperation(int operation, bool processShared) noexcept
{
    return processShared ? operation : (operation | FUTEX_PRIVATE_FLAG);
}

void futexWait(std::atomic<u32>& word, u32 expected, u64 nanoseconds, bool processShared) noexcept
{
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000u);
    timeout.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000u);
    // Returns early on a wake, a signal or a changed word; the caller re-reads in every case.
    syscall(SYS_futex, futexWord(word), futexOperation(FUTEX_WAIT, processShared), expected,
            &timeout, nullptr, 0);
}

void futexWakeAll(std::atomic<u32>& word, bool processShared) noexcept
{
    syscall(SYS_futex, futexWord(word), futexOperation(FUTEX_WAKE, processShared), INT_MAX, nullptr,
            nullptr, 0);
}

// Whether this process may pair a publisher's compiler-only barrier with a waiter's
// process-wide barrier (membarrier, private expedited): registered once, on first use.
bool asymmetricBarriersAvailable() noexcept
{
    static const bool available = [] {
        const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
            return false;
        return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    }();
    return available;
}

// The waiter's half of the barrier pair: every thread of the process that runs now passes a
// full memory barrier before this returns. False when the call failed (then the caller fences).
bool processWideBarrier() noexcept
{
    return syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
}

} // namespace

tBufferPosition::tBufferPosition(u32 kind, iTimerTimeout* timeout, tStatus2& status) noexcept
    : tBufferPosition(kind, timeout, nullptr, status)
{}

tBufferPosition::tBufferPosition(u32 kind, iTimerTimeout* timeout, tBufferPositionShared* shared,
                                 tStatus2& status) noexcept
    : _shared(shared != nullptr ? shared : &_ownShared), _memory(status), _timeout(timeout)
{
    // A part inside this object lives in this process's memory: nobody outside can wait on it.
    if (_shared == &_ownShared)
        _ownShared.processShared.store(0, std::memory_order_relaxed);
    _lightPublisher = _shared->processShared.load(std::memory_order_relaxed) == 0 &&
                      asymmetricBarriersAvailable();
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

// No lost wake-up. A waiter W registers (waiterCount and waiterTarget, under waiterLock), then
// passes a full barrier, then looks at recordSequence once more and sleeps only while it still
// holds the value W read before (the futex compares it again in the kernel). A publisher P stores
// recordSequence, passes a barrier, then reads waiterCount and waiterTarget. This is the store-
// load pattern of Dekker: with a full barrier between each side's store and load, either W's last
// look sees P's sequence (W does not sleep), or P's reads see W's registration (P wakes W, or
// W's target lies beyond P's position). waiterTarget never exceeds the target of any waiter that
// is registered: the lone registrant stores its own, every later registrant stores 0, and the
// lock keeps a "lone" registration from racing with a second one.
//
// The barrier pair. For a part that partners in other processes may use, both sides fence
// (seq_cst). For a part of this process, when the kernel offers it, the waiter's barrier is the
// process-wide one (membarrier, private expedited), which makes every running thread of the
// process pass a full barrier; the publisher's then only has to keep the compiler from moving its
// load before its store, so a publication with nobody waiting costs no fence and no system call.
void tBufferPosition::_publisherBarrier() const noexcept
{
    if (_lightPublisher)
        std::atomic_signal_fence(std::memory_order_seq_cst);
    else
        std::atomic_thread_fence(std::memory_order_seq_cst);
}

void tBufferPosition::_waiterBarrier() const noexcept
{
    if (!_lightPublisher || !processWideBarrier())
        std::atomic_thread_fence(std::memory_order_seq_cst);
}

void tBufferPosition::_registerWaiter(u64 target) noexcept
{
    tBufferPositionShared& shared = *_shared;
    while (shared.waiterLock.exchange(1, std::memory_order_acquire) != 0)
        cpuRelax();
    const u32 before = shared.waiterCount.load(std::memory_order_relaxed);
    shared.waiterCount.store(before + 1, std::memory_order_relaxed);
    shared.waiterTarget.store(before == 0 ? target : 0, std::memory_order_relaxed);
    shared.waiterLock.store(0, std::memory_order_release);
    _waiterBarrier();
}

void tBufferPosition::_unregisterWaiter() noexcept
{
    tBufferPositionShared& shared = *_shared;
    while (shared.waiterLock.exchange(1, std::memory_order_acquire) != 0)
        cpuRelax();
    shared.waiterCount.store(shared.waiterCount.load(std::memory_order_relaxed) - 1,
                             std::memory_order_relaxed);
    shared.waiterLock.store(0, std::memory_order_release);
}

void tBufferPosition::_wakeWaiters(u64 position, bool always) noexcept
{
    // See the proof above: the store this follows is the sequence (or the stored status).
    _publisherBarrier();
    if (_shared->waiterCount.load(std::memory_order_acquire) == 0)
        return;
    if (!always && position < _shared->waiterTarget.load(std::memory_order_relaxed))
        return;
    const bool processShared = _shared->processShared.load(std::memory_order_relaxed) != 0;
    // Waiters of a part of this process wait on the virtual clock when it is on (see
    // _blockUntil); the wake reaches them before this publisher can block again.
    if (tVirtualClock* clock = processShared ? nullptr : tVirtualClock::active())
        clock->wake(&_shared->record.recordSequence);
    else
        futexWakeAll(_shared->record.recordSequence, processShared);
}

void tBufferPosition::writeRecord(u64 position, u64 reservedEnd, i32 statusCode, tStatus2& status,
                                  u32 wake, bool bounded) noexcept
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
    // Only the owner writes the record, so the previous publication is read back from its own line.
    const tBufferPositionSlot& previous = record.slots[sequence & 1u];
    const bool changed = !bounded ||
                         statusCode != previous.statusCode.load(std::memory_order_relaxed) ||
                         position < previous.position.load(std::memory_order_relaxed) ||
                         reservedEnd < previous.reservedEnd.load(std::memory_order_relaxed);
    // A reader that copies this slot while it is rewritten must see the sequence move: the fence
    // orders the earlier increment before these stores.
    std::atomic_thread_fence(std::memory_order_release);
    slot.position.store(position, std::memory_order_relaxed);
    slot.reservedEnd.store(reservedEnd, std::memory_order_relaxed);
    slot.statusCode.store(statusCode, std::memory_order_relaxed);
    // Release: the buffer bytes before the published position are visible to whoever reads it.
    record.recordSequence.store(sequence + 1u, std::memory_order_release);
    // After the record: a partner that reads the sequence, then the record, and finds the
    // sequence unchanged has seen no record older than the change's.
    if (changed)
        _shared->changeSequence.fetch_add(1, std::memory_order_acq_rel);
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
    u64 sliceNanoseconds = kWaitSliceNanoseconds;
    const bool processShared = _shared->processShared.load(std::memory_order_relaxed) != 0;
    // With virtual time on, a part of this process is waited on through the virtual clock, keyed
    // by the sequence word, in the same slices of virtual time and without the spin (a spin
    // would wait for a partner that cannot run sooner in virtual time). A part shared with other
    // processes keeps the futex in real time: their publishers cannot wake the clock.
    tVirtualClock* const clock = processShared ? nullptr : tVirtualClock::active();
    if (clock != nullptr)
        spun = true;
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
        // One look at the clock per turn: the time-out has expired exactly when nothing of it
        // remains (isExpired compares the same elapsed time with the same bound).
        i32 code = 0;
        const u64 remaining = _timeout->remaining(tTimerTimeUnit::kNanoseconds, &code);
        if (code < 0) {
            status.raise(code, kComponent, __FILE__, __LINE__);
            break;
        }
        if (remaining == 0)
            break;
        if (!spun) {
            spun = true;
            // The spin is counted from the start of the wait, which has just been read.
            const u64 spinUntil = began + kSpinNanoseconds;
            u32 rounds = 0;
            while (record.recordSequence.load(std::memory_order_acquire) == sequence &&
                   getStoredStatus() == 0) {
                cpuRelax();
                if ((++rounds & 63u) == 0 && monotonicNanoseconds() >= spinUntil)
                    break;
            }
            continue;
        }
        const u64 slice = remaining < sliceNanoseconds ? remaining : sliceNanoseconds;
        _registerWaiter(target);
        if (clock != nullptr) {
            clock->waitUntil(&record.recordSequence, clock->now() + slice, [&] {
                return record.recordSequence.load(std::memory_order_seq_cst) != sequence ||
                       getStoredStatus() != 0;
            });
        } else if (record.recordSequence.load(std::memory_order_seq_cst) == sequence &&
                   getStoredStatus() == 0) {
            futexWait(record.recordSequence, sequence, slice, processShared);
        }
        _unregisterWaiter();
        const bool published = record.recordSequence.load(std::memory_order_acquire) != sequence;
        // A slice that passed without a publication doubles the next one: a partner that wakes
        // its waiters needs no slices at all, and one that publishes without waking is still
        // noticed within kWaitSliceMaxNanoseconds, while an idle waiter hardly ever wakes.
        if (published)
            sliceNanoseconds = kWaitSliceNanoseconds;
        else if (sliceNanoseconds < kWaitSliceMaxNanoseconds)
            sliceNanoseconds = std::min(sliceNanoseconds * 2, kWaitSliceMaxNanoseconds);
        // Only a slice that passed without a publication asks the partner to publish; a wake by
        // a publication is looked at first.
        if (refreshEachSlice && !published) {
            _refresh(status);
            if (status.isFatal())
                break;
        }
    }
    _lastWaitNanoseconds.store(monotonicNanoseconds() - began, std::memory_order_relaxed);
}

} // namespace nBRAE100
