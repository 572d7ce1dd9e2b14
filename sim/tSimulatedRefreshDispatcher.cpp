// Refresh requests of a stream's buffer updater proxy, answered by a simulated device.
#include "sim/tSimulatedRefreshDispatcher.h"

#include "sim/simStatus.h"

#include <cstring>
#include <new>

namespace nTARNSIM100 {

// Carries a refresh request from an open channel to the device. The factory makes a dispatcher for
// each successful open, and all of them share one link; call validates the request, then forwards
// its reason to the link's target.
void tSimulatedRefreshDispatcher::call(const u8* request, u32 requestBytes, u8* /*reply*/,
                                       u32 /*replyCapacity*/, u32* replyBytes, u32 operation,
                                       i32* status) noexcept
{
    *replyBytes = 0;
    if (operation != 1 || request == nullptr || requestBytes != sizeof(u32)) {
        *status = kStatusInvalidParameter;
        return;
    }
    u32 reason = 0;
    // The request is a plain byte pointer with no promised alignment, so the word is copied out.
    std::memcpy(&reason, request, sizeof reason);
    // Held until refresh returns, so the target cannot be detached during the call.
    std::lock_guard<std::mutex> guard(_link->mutex);
    if (_link->target == nullptr) {
        *status = kStatusInvalidHandle;
        return;
    }
    _link->target->refresh(reason, status);
}

iKernelDispatcher* tSimulatedRefreshDispatcherFactory::open(const char* /*name*/,
                                                            i32* status) noexcept
{
    auto* dispatcher = new (std::nothrow) tSimulatedRefreshDispatcher(_link);
    if (dispatcher == nullptr)
        *status = kStatusOutOfMemory;
    return dispatcher;
}

} // namespace nTARNSIM100
