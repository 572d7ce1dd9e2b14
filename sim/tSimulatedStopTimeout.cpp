// The stop-driven time-out of the simulated partners' waits.
#include "sim/tSimulatedStopTimeout.h"

#include "sim/waitInSlices.h"
#include "wold/time/tTimerUtility.h"

namespace nTARNSIM100 {

tSimulatedStopTimeout::~tSimulatedStopTimeout() = default;

void tSimulatedStopTimeout::start(i32* /*status*/) noexcept {}
void tSimulatedStopTimeout::stop(i32* /*status*/) noexcept {}
void tSimulatedStopTimeout::reset() noexcept {}

u32 tSimulatedStopTimeout::isRunning() const noexcept
{
    return 1;
}

u64 tSimulatedStopTimeout::elapsed(tTimerTimeUnit /*unit*/, i32* /*status*/) const noexcept
{
    return 0;
}

u64 tSimulatedStopTimeout::now(tTimerTimeUnit unit, i32* status) const noexcept
{
    return tTimerUtility::convert(simulatedNanoseconds(), tTimerTimeUnit::kNanoseconds, unit,
                                  status);
}

void tSimulatedStopTimeout::setTimeout(u64 /*value*/, tTimerTimeUnit /*unit*/,
                                       i32* /*status*/) noexcept
{}

u32 tSimulatedStopTimeout::sleepUntilExpired(i32* /*status*/) noexcept
{
    return isStopRequested() ? 1u : 0u;
}

u32 tSimulatedStopTimeout::isExpired(i32* status) const noexcept
{
    if (status != nullptr && *status < 0)
        return 1;
    return isStopRequested() ? 1u : 0u;
}

u64 tSimulatedStopTimeout::remaining(tTimerTimeUnit /*unit*/, i32* /*status*/) const noexcept
{
    return isStopRequested() ? 0 : kUnlimitedValue;
}

} // namespace nTARNSIM100
