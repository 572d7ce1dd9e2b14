// The condition a simulated device's threads wait on, in real or in virtual time.
#pragma once

#include "wold/base/types.h"
#include "wold/time/tVirtualClock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace nTARNSIM100 {

// A condition variable over the device's mutex. In real time it is exactly one; with virtual
// time on, a wait releases the mutex and waits on the virtual clock (keyed by this object) for
// the next notify, which moves a generation the waiter read under the mutex, so no notify is
// lost and a notified waiter is runnable before the notifier can block again.
class tSimulatedWake
{
public:
    void notify_all() noexcept
    {
        _generation.fetch_add(1, std::memory_order_release);
        _condition.notify_all();
        if (tVirtualClock* clock = tVirtualClock::active())
            clock->wake(this);
    }

    // Waits with lock held until ready() is true.
    template <class tReady>
    void wait(std::unique_lock<std::mutex>& lock, tReady ready) noexcept
    {
        tVirtualClock* const clock = tVirtualClock::active();
        if (clock == nullptr) {
            _condition.wait(lock, ready);
            return;
        }
        while (!ready())
            waitVirtual(*clock, lock, tVirtualClock::kNoDeadline);
    }

    // Real time: waits until deadline or until ready(); true when ready() ended it.
    template <class tReady>
    bool wait_until(std::unique_lock<std::mutex>& lock,
                    std::chrono::steady_clock::time_point deadline, tReady ready) noexcept
    {
        return _condition.wait_until(lock, deadline, ready);
    }

    // Virtual time: one wait, with lock held, for the next notify or for deadline.
    void waitVirtual(tVirtualClock& clock, std::unique_lock<std::mutex>& lock,
                     u64 deadline) noexcept
    {
        const u32 seen = _generation.load(std::memory_order_relaxed);
        lock.unlock();
        clock.waitUntil(this, deadline, [this, seen] {
            return _generation.load(std::memory_order_acquire) != seen;
        });
        lock.lock();
    }

private:
    std::condition_variable _condition;
    std::atomic<u32> _generation{0}; // moved under the device's mutex by every notify
};

} // namespace nTARNSIM100
