// Puts the calling thread to sleep for a given time, never waking early.
#include "wold/time/tTimerTimeWasterSleep.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/time/tFixedPointSeconds.h"
#include "wold/time/tMonotonicClock.h"
#include "wold/time/tTimerUtility.h"
#include "wold/time/tVirtualClock.h"

#include <atomic>
#include <cerrno>
#include <time.h>

namespace {

std::atomic<bool> gCanSleep{true};

constexpr u64 kNanosecondsPerSecond = 1000000000;
// One system sleep covers at most this much (about 146 years), far inside time_t.
constexpr u64 kLongestPiece = u64{1} << 62;

} // namespace

bool tTimerTimeWasterSleep::canSleepNow() const noexcept
{
    return gCanSleep.load(std::memory_order_relaxed);
}

void tTimerTimeWasterSleep::setCanSleepForTest(bool canSleep) noexcept
{
    gCanSleep.store(canSleep, std::memory_order_relaxed);
}

void tTimerTimeWasterSleep::sleep(u64 duration, tTimerTimeUnit unit, i32* status) const noexcept
{
    i32 local = 0;
    i32& code = status != nullptr ? *status : local;
    if (code < 0)
        return;
    if (duration == ~u64{0} || !tTimerUtility::isValidUnit(unit)) {
        code = mergeStatusCodes(code, kStatusInvalidParameter);
        return;
    }
    if (!canSleepNow()) {
        code = mergeStatusCodes(code, kStatusTimerState);
        return;
    }
    // The deadline is taken before any work so that the sleep covers at least the duration as
    // the caller measures it.
    const u64 start = tMonotonicClock::nanoseconds();
    tUInt128 length = 0;
    if (unit == tTimerTimeUnit::kPicoseconds) {
        length = duration / 1000 + (duration % 1000 != 0 ? 1 : 0);
    } else {
        const u32 index = static_cast<u32>(tTimerTimeUnit::kNanoseconds) * kTimerTimeUnitCount +
                          static_cast<u32>(unit);
        length = static_cast<tUInt128>(duration) * tTimerUtility::conversionTable[index];
    }
    const tUInt128 deadline = start + length;
    if (tVirtualClock* clock = tVirtualClock::active()) {
        clock->sleepUntil(deadline >= tVirtualClock::kNoDeadline ? tVirtualClock::kNoDeadline - 1
                                                                 : static_cast<u64>(deadline));
        return;
    }
    for (;;) {
        const u64 now = tMonotonicClock::nanoseconds();
        if (now >= deadline)
            return;
        const tUInt128 pieceEnd = deadline - now > kLongestPiece ? now + kLongestPiece : deadline;
        timespec until{};
        until.tv_sec = static_cast<time_t>(pieceEnd / kNanosecondsPerSecond);
        until.tv_nsec = static_cast<long>(pieceEnd % kNanosecondsPerSecond);
        // An absolute deadline makes restarting after a signal (EINTR) free of drift.
        const int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
        if (result != 0 && result != EINTR) {
            code = mergeStatusCodes(code, kStatusTimerState);
            return;
        }
    }
}
