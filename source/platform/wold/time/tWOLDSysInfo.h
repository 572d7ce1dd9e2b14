// Facts about the running system; here the wall-clock time.
#pragma once

#include "wold/base/export.h"
#include "wold/time/tSSTimeAbsolute.h"

class TARN_PLATFORM_EXPORT tWOLDSysInfo
{
public:
    // The wall-clock time (UTC, seconds since the Unix epoch), rounded to the nearest 2^-64 s
    // from the clock's nanoseconds. It jumps when the system clock is set, so intervals are
    // measured with tTimerTimebaseEfficient instead. With virtual time on: tVirtualClock's fixed
    // epoch plus the virtual time. Callable from any thread; never blocks.
    static tSSTimeAbsolute getTime() noexcept;
};
