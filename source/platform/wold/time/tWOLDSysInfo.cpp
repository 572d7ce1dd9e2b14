// Facts about the running system; here the wall-clock time.
#include "wold/time/tWOLDSysInfo.h"

#include <time.h>

tSSTimeAbsolute tWOLDSysInfo::getTime() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const tSSTimeValue seconds(static_cast<i64>(now.tv_sec), 0);
    return tSSTimeAbsolute(seconds + tSSTimeValue::fromNanoseconds(now.tv_nsec));
}
