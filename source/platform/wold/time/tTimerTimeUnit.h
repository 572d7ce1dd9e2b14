// The seven time units of the timers, the timebase and the sleeper, finest first.
#pragma once

#include "wold/base/types.h"

// Values are stored as u32 in timer fields, so the numbering is part of the contract.
enum class tTimerTimeUnit : u32 {
    kPicoseconds = 0,
    kNanoseconds = 1,
    kMicroseconds = 2,
    kMilliseconds = 3,
    kSeconds = 4,
    kMinutes = 5,
    kHours = 6,
};

inline constexpr u32 kTimerTimeUnitCount = 7;
