// The state that every reference to one lock or event shares, behind one mutex (not exported).
#pragma once

#include "wold/base/types.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class tSyncCore
{
public:
    // One per iSync handed out for this object; guarded by the core's mutex.
    struct tClient
    {
        bool closed = false;
        u32 waiting = 0; // threads of this client blocked in wait
    };

    tSyncCore() = default;
    tSyncCore(const tSyncCore&) = delete;
    tSyncCore& operator=(const tSyncCore&) = delete;
    virtual ~tSyncCore();

    // The iSync operations; `code` is the caller's status code, already known not to be an
    // error.
    u32 wait(tClient& client, u32 timeoutMilliseconds, i32& code);
    void signal(tClient& client, i32& code);
    void reset(tClient& client, i32& code);
    // False (with -50004) once the client or the object is closed.
    bool checkOpen(const tClient& client, i32& code);

    // Marks the client closed (and the whole object, with closeObject), wakes every waiter and
    // returns once the waiters concerned have left: all of them when the object closes, else
    // the client's own.
    void close(tClient& client, bool closeObject);

    u32 getWaiterCount();

    // Set once while the object is registered, before any other thread can see it.
    void setIdentifier(u64 identifier) noexcept { _identifier = identifier; }
    u64 getIdentifier() const noexcept { return _identifier; }

protected:
    // The kind's own rules, always called with the mutex held. _tryTake acquires the lock or
    // consumes the event and says whether it did; _give releases or signals and wakes whom it
    // must; _clear resets.
    virtual bool _tryTake(i32& code) = 0;
    virtual void _give(i32& code) = 0;
    virtual void _clear(i32& code) = 0;

    // Wake waiters (with the mutex held); on the virtual clock every waiter looks again.
    void _wakeOne() noexcept;
    void _wakeAll() noexcept;

private:
    // Moves the wake generation and wakes the virtual clock's waiters on this core.
    void _wakeVirtual() noexcept;

    std::mutex _mutex;
    // Waiters for the lock or the event; also woken by close.
    std::condition_variable _available;
    // A closer waits here until the waiters it is responsible for have left.
    std::condition_variable _left;
    // Moves at every wake, so a waiter on the virtual clock (which waits with the mutex
    // released) cannot miss one: it compares the value it saw under the mutex.
    std::atomic<u32> _wakeGeneration{0};
    u32 _waiterCount = 0; // threads blocked in wait, over all clients
    bool _closed = false;
    u64 _identifier = 0;
};
