// Opening, finding and closing the platform's sync objects.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/sync/iSync.h"

// The six words that describe a sync object to open.
// Word 0 is the kind: 1 a lock, 2 an event.
//   Lock:  word 2 = 0 plain, 2 reentrant (the holder may acquire it again and releases it as
//          often); every other word 0. The streams' lock is {1, 0, 2, 0, 0, 0}.
//   Event: word 1 = 1 starts signalled, word 2 = 1 manual reset (stays signalled until reset;
//          0 auto reset, consumed by one waiter); words 3 to 5 are 0. The streams' wake-up
//          events are {2, 0, 0, 0, 0, 0}.
struct tSyncParameters
{
    u32 words[6] = {0, 0, 0, 0, 0, 0};
};

// A new lock or event, or null: -50001 for any other kind or combination of words, -50352 when
// memory is short. Does nothing when *status holds an error. status may be null.
TARN_PLATFORM_EXPORT iSync* syncOpen(const tSyncParameters& parameters, i32* status) noexcept;

// Gives back an object from syncOpen or syncFromHandle; it is closed even when *status already
// holds an error, so that error paths do not leak it. Closing the object from syncOpen closes
// the object itself: its handle stops resolving, threads blocked in wait wake and return 0 with
// -50004 (syncClose returns only after they have left the wait, so none touches freed memory),
// and references from syncFromHandle report -50004 until they are closed in turn. Closing a
// reference from syncFromHandle releases only that reference. A null or unknown pointer (for
// instance one closed already) raises -50001 or -50004. A call on the same iSync that starts
// after syncClose began is the caller's error; only calls already waiting are drained.
TARN_PLATFORM_EXPORT void syncClose(iSync* sync, i32* status) noexcept;

// A new reference to the open object with this handle, so that a partner holding only the two
// words can signal or wait on it; the partner closes it with syncClose when done. -50004 when
// no open object has the handle (never opened, or closed), -50352 when memory is short.
TARN_PLATFORM_EXPORT iSync* syncFromHandle(const tSyncHandle& handle, i32* status) noexcept;

// How many threads are blocked in wait on the object behind `sync` (0 for an unknown pointer).
// Lets tests know that a waiter has really begun to wait.
TARN_PLATFORM_EXPORT u32 syncGetWaiterCountForTest(const iSync* sync) noexcept;
