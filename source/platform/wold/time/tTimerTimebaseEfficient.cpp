// The counter that timers measure with: the monotonic clock, or a test's source in its place.
#include "wold/time/tTimerTimebaseEfficient.h"

#include "wold/time/tMonotonicClock.h"

#include <atomic>

namespace {

// Acquire/release so that a source's construction happens before any read through it.
std::atomic<iTimebaseSource*> gTestSource{nullptr};

} // namespace

u64 tTimerTimebaseEfficient::getCounterValue() const noexcept
{
    if (const iTimebaseSource* source = gTestSource.load(std::memory_order_acquire))
        return source->getCounterValue();
    return tMonotonicClock::nanoseconds();
}

u64 tTimerTimebaseEfficient::getResolutionValue() const noexcept
{
    if (const iTimebaseSource* source = gTestSource.load(std::memory_order_acquire))
        return source->getResolutionValue();
    return 1;
}

tTimerTimeUnit tTimerTimebaseEfficient::getResolutionTimeUnit() const noexcept
{
    if (const iTimebaseSource* source = gTestSource.load(std::memory_order_acquire))
        return source->getResolutionTimeUnit();
    return tTimerTimeUnit::kNanoseconds;
}

iTimebaseSource* tTimerTimebaseEfficient::setSourceForTest(iTimebaseSource* source) noexcept
{
    return gTestSource.exchange(source, std::memory_order_acq_rel);
}
