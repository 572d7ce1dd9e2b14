// The counter that timers measure with: the monotonic clock, or a test's source in its place.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/time/iTimebaseSource.h"
#include "wold/time/tTimerTimeUnit.h"

// Cheap to construct and copy; every instance reads the same process-wide source. Without a
// test source the counter is the monotonic clock in nanoseconds (resolution 1 ns), so it never
// goes backwards; a test source may step back or stall. Callable from any thread; no call
// blocks.
class TARN_PLATFORM_EXPORT tTimerTimebaseEfficient
{
public:
    u64 getCounterValue() const noexcept;
    // One tick of the counter lasts getResolutionValue() units of getResolutionTimeUnit().
    u64 getResolutionValue() const noexcept;
    tTimerTimeUnit getResolutionTimeUnit() const noexcept;

    // Makes every timebase read `source` (null: the monotonic clock again) and returns the
    // source that was installed before. The caller keeps the source alive until it has been
    // replaced and no thread can still be reading through it, and should not swap it while a
    // timer measures an interval.
    static iTimebaseSource* setSourceForTest(iTimebaseSource* source) noexcept;
};
