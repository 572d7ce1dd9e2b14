// The state that every reference to one lock or event shares, behind one mutex (not exported).
#include "wold/sync/tSyncCore.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/sync/iSync.h"
#include "wold/time/tVirtualClock.h"

#include <chrono>

namespace {

void raise(i32& code, i32 incoming) noexcept
{
    code = mergeStatusCodes(code, incoming);
}

} // namespace

tSyncCore::~tSyncCore() = default;

u32 tSyncCore::wait(tClient& client, u32 timeoutMilliseconds, i32& code)
{
    using tClock = std::chrono::steady_clock;
    const bool forever = timeoutMilliseconds == iSync::kWaitForever;
    const bool timed = !forever && timeoutMilliseconds != 0;
    // Measured from the call, so time spent getting the mutex counts against the time-out; the
    // clock is read only for a finite wait, and only once the mutex or the object keeps the
    // caller waiting (the common uncontended take reads no clock at all).
    tClock::time_point deadline{};
    bool deadlineSet = false;
    std::unique_lock<std::mutex> guard(_mutex, std::try_to_lock);
    if (!guard.owns_lock()) {
        if (timed) {
            deadline = tClock::now() + std::chrono::milliseconds(timeoutMilliseconds);
            deadlineSet = true;
        }
        guard.lock();
    }
    if (_closed || client.closed) {
        raise(code, kStatusInvalidHandle);
        return 0;
    }
    if (_tryTake(code))
        return 1;
    if (code < 0 || timeoutMilliseconds == 0)
        return 0;
    if (timed && !deadlineSet)
        deadline = tClock::now() + std::chrono::milliseconds(timeoutMilliseconds);

    ++_waiterCount;
    ++client.waiting;
    u32 taken = 0;
    // With virtual time on, the wait is one on the virtual clock, keyed by this core and woken
    // by every change of the wake generation; its deadline is in virtual time.
    tVirtualClock* const clock = tVirtualClock::active();
    const u64 virtualDeadline = clock == nullptr || forever
                                    ? tVirtualClock::kNoDeadline
                                    : clock->now() + u64{timeoutMilliseconds} * 1000000u;
    for (;;) {
        if (clock != nullptr) {
            const u32 seen = _wakeGeneration.load(std::memory_order_relaxed);
            guard.unlock();
            clock->waitUntil(this, virtualDeadline, [this, seen] {
                return _wakeGeneration.load(std::memory_order_acquire) != seen;
            });
            guard.lock();
        } else if (forever) {
            _available.wait(guard);
        } else {
            _available.wait_until(guard, deadline);
        }
        if (_closed || client.closed) {
            raise(code, kStatusInvalidHandle);
            break;
        }
        // Tried even when the time-out has just passed: a thread woken to take the lock or the
        // event must take it, or the wake-up would be lost for the other waiters.
        if (_tryTake(code)) {
            taken = 1;
            break;
        }
        if (code < 0 || (!forever && (clock != nullptr ? clock->now() >= virtualDeadline
                                                       : tClock::now() >= deadline)))
            break;
    }
    --_waiterCount;
    --client.waiting;
    if (_closed || client.closed)
        _left.notify_all();
    return taken;
}

void tSyncCore::signal(tClient& client, i32& code)
{
    std::lock_guard<std::mutex> guard(_mutex);
    if (_closed || client.closed) {
        raise(code, kStatusInvalidHandle);
        return;
    }
    _give(code);
}

void tSyncCore::reset(tClient& client, i32& code)
{
    std::lock_guard<std::mutex> guard(_mutex);
    if (_closed || client.closed) {
        raise(code, kStatusInvalidHandle);
        return;
    }
    _clear(code);
}

bool tSyncCore::checkOpen(const tClient& client, i32& code)
{
    std::lock_guard<std::mutex> guard(_mutex);
    if (_closed || client.closed) {
        raise(code, kStatusInvalidHandle);
        return false;
    }
    return true;
}

void tSyncCore::close(tClient& client, bool closeObject)
{
    std::unique_lock<std::mutex> guard(_mutex);
    client.closed = true;
    if (closeObject)
        _closed = true;
    _wakeAll();
    _left.wait(guard, [&] { return closeObject ? _waiterCount == 0 : client.waiting == 0; });
}

// Waiters on the virtual clock count in _waiterCount like the others, so a release that finds
// nobody waiting (the common case) costs nothing beyond the condition variable's own check.
void tSyncCore::_wakeOne() noexcept
{
    _available.notify_one();
    if (_waiterCount != 0)
        _wakeVirtual();
}

void tSyncCore::_wakeAll() noexcept
{
    _available.notify_all();
    if (_waiterCount != 0)
        _wakeVirtual();
}

void tSyncCore::_wakeVirtual() noexcept
{
    _wakeGeneration.fetch_add(1, std::memory_order_release);
    if (tVirtualClock* clock = tVirtualClock::active())
        clock->wake(this);
}

u32 tSyncCore::getWaiterCount()
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _waiterCount;
}
