// Hands a time-out timer to the buffer positions through the streaming support's interface.
#pragma once

#include "brae/iTimerTimeout.h"
#include "streams/tTimeoutTimer.h"

namespace nTARN100 {

// Forwards every operation to the timer (not owned; it must outlive the adapter). A null status
// pointer stands for a local code that the caller does not see. With no timer every operation
// does nothing, isExpired answers 1 and the others 0.
class tTimeoutTimerAdapter final : public ::nBRAE100::iTimerTimeout
{
public:
    explicit tTimeoutTimerAdapter(tTimeoutTimer* timer) noexcept : _timer(timer) {}
    ~tTimeoutTimerAdapter() override;
    tTimeoutTimerAdapter(const tTimeoutTimerAdapter&) = delete;
    tTimeoutTimerAdapter& operator=(const tTimeoutTimerAdapter&) = delete;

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

    tTimeoutTimer* getTimer() const noexcept { return _timer; }

private:
    tTimeoutTimer* _timer;
};

} // namespace nTARN100
