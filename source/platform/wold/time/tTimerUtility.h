// Exact integer conversion of time values between the timer units.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/time/tTimerTimeUnit.h"

class TARN_PLATFORM_EXPORT tTimerUtility
{
public:
    // Entry from * 7 + to is how many of the finer of the two units make one of the coarser
    // (1 on the diagonal), so the table is symmetric.
    static const u64 conversionTable[kTimerTimeUnitCount * kTimerTimeUnitCount];

    // The value in unit `to`. Towards a coarser unit the value is divided (truncated); towards
    // a finer one it is multiplied and saturates at all ones, so an all-ones "unlimited" value
    // stays all ones. Equal units return the value unchanged. Returns 0 when *status already
    // holds an error, and 0 with -50001 when a unit is out of range. status may be null.
    static u64 convert(u64 value, tTimerTimeUnit from, tTimerTimeUnit to, i32* status) noexcept;

    static bool isValidUnit(tTimerTimeUnit unit) noexcept
    {
        return static_cast<u32>(unit) < kTimerTimeUnitCount;
    }
};
