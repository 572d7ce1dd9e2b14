// A platform sync object, a lock or an event, as its users see it.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

// Two words that name one open sync object process-wide (see syncFromHandle). A handle is
// never reused for another object, so a stale handle is reported rather than aliased.
struct tSyncHandle
{
    u32 words[2] = {0, 0};

    constexpr bool operator==(const tSyncHandle&) const noexcept = default;
};

// Objects come from syncOpen or syncFromHandle and are given back with syncClose, never deleted
// directly. Every operation may be called from any thread; status may be null, and an
// operation does nothing (returning 0) when *status already holds an error. Once the object is
// closed every operation raises -50004.
class TARN_PLATFORM_EXPORT iSync
{
public:
    // A wait time-out with this value never expires; 0 only polls.
    static constexpr u32 kWaitForever = 0xFFFFFFFF;

    // Lock: acquires it (again, for the holder of a reentrant lock) and returns 1. Event:
    // returns 1 once it is signalled; an auto-reset event is consumed by exactly one waiter.
    // Returns 0 when the time-out passes first, never earlier than timeoutMilliseconds after the
    // call. A waiter whose object is closed wakes and returns 0 with -50004. Waiting again on a
    // non-reentrant lock one holds raises -50001 at once instead of deadlocking.
    virtual u32 wait(u32 timeoutMilliseconds, i32* status) noexcept = 0;
    // Lock: releases one acquisition; -50001 when the calling thread does not hold the lock.
    // Event: sets it; one pending signal is remembered until a waiter takes it.
    virtual void signal(i32* status) noexcept = 0;
    // Event: clears the signalled state (the way to end a manual-reset signal). Lock: -50001.
    virtual void reset(i32* status) noexcept = 0;
    // The object's handle for selector 0; any other selector raises -50001 and gives {0, 0}.
    virtual tSyncHandle getHandle(u32 selector, i32* status) noexcept = 0;

protected:
    virtual ~iSync();
};
