// The time-out of a simulated partner's waits: without limit until the partner is told to stop.
#pragma once

#include "brae/iTimerTimeout.h"
#include "sim/simExport.h"
#include "wold/base/types.h"

#include <atomic>

namespace nTARNSIM100 {

// A buffer position given this time-out lets its waits block for as long as needed; once stop
// is requested every wait ends within one wait slice of the position, so that a partner thread
// blocked on a full or empty buffer can be ended. Only the operations the positions use carry
// meaning (isExpired, remaining, now); the others keep the interface whole. Any thread may
// request or clear the stop.
class TARN_SIM_EXPORT tSimulatedStopTimeout final : public ::nBRAE100::iTimerTimeout
{
public:
    tSimulatedStopTimeout() noexcept = default;
    ~tSimulatedStopTimeout() override;
    tSimulatedStopTimeout(const tSimulatedStopTimeout&) = delete;
    tSimulatedStopTimeout& operator=(const tSimulatedStopTimeout&) = delete;

    void requestStop() noexcept { _stopped.store(true, std::memory_order_release); }
    void clearStop() noexcept { _stopped.store(false, std::memory_order_release); }
    bool isStopRequested() const noexcept { return _stopped.load(std::memory_order_acquire); }

    void start(i32* status) noexcept override;
    void stop(i32* status) noexcept override;
    void reset() noexcept override;
    u32 isRunning() const noexcept override;
    u64 elapsed(tTimerTimeUnit unit, i32* status) const noexcept override;
    u64 now(tTimerTimeUnit unit, i32* status) const noexcept override;
    void setTimeout(u64 value, tTimerTimeUnit unit, i32* status) noexcept override;
    u32 sleepUntilExpired(i32* status) noexcept override;
    u32 isExpired(i32* status) const noexcept override;
    u64 remaining(tTimerTimeUnit unit, i32* status) const noexcept override;

private:
    std::atomic<bool> _stopped{false};
};

} // namespace nTARNSIM100
