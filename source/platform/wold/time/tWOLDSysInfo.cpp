// Facts about the running system; here the wall-clock time.
#include "wold/time/tWOLDSysInfo.h"

#include "wold/time/tVirtualClock.h"

#include <time.h>

tSSTimeAbsolute tWOLDSysInfo::getTime() noexcept
{
    if (const tVirtualClock* clock = tVirtualClock::active()) {
        // A fixed epoch plus virtual time, so that time stamps repeat from run to run.
        const u64 elapsed = clock->now();
        const tSSTimeValue seconds(
            tVirtualClock::kEpochSeconds + static_cast<i64>(elapsed / 1000000000u), 0);
        return tSSTimeAbsolute(
            seconds + tSSTimeValue::fromNanoseconds(static_cast<i64>(elapsed % 1000000000u)));
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const tSSTimeValue seconds(static_cast<i64>(now.tv_sec), 0);
    return tSSTimeAbsolute(seconds + tSSTimeValue::fromNanoseconds(now.tv_nsec));
}
