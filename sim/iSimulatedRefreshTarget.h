// What a simulated device offers the kernel-side refresh dispatcher of a stream's buffer updater
// proxy (updater mode 2), whichever direction the stream has.
#pragma once

#include "wold/base/types.h"

namespace nTARNSIM100 {

class iSimulatedRefreshTarget
{
public:
    // One request of the proxy, reason as nBRAE100::iBufferUpdater::tReason: kRefreshBeforeRead
    // asks the device to publish its own position now; kPublished tells it that the stream
    // published its position. Called on the stream's thread; failures go into status.
    virtual void refresh(u32 reason, i32* status) noexcept = 0;

protected:
    iSimulatedRefreshTarget() noexcept = default;
    ~iSimulatedRefreshTarget() = default;
    iSimulatedRefreshTarget(const iSimulatedRefreshTarget&) = default;
    iSimulatedRefreshTarget& operator=(const iSimulatedRefreshTarget&) = default;
};

} // namespace nTARNSIM100
