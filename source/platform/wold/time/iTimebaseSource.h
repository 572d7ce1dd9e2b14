// Where a timebase takes its counter from: the seam through which tests control the clock.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/time/tTimerTimeUnit.h"

// Every operation may be called from any thread at any time while the source is installed.
class TARN_PLATFORM_EXPORT iTimebaseSource
{
public:
    virtual ~iTimebaseSource();

    // Ticks since an arbitrary start; one tick lasts getResolutionValue() units.
    virtual u64 getCounterValue() const noexcept = 0;
    virtual u64 getResolutionValue() const noexcept = 0;
    virtual tTimerTimeUnit getResolutionTimeUnit() const noexcept = 0;
};
