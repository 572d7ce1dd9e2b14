// The kernel-side dispatcher through which a stream's buffer updater proxy asks a simulated
// device (input or output) to publish its position.
#pragma once

#include "sim/tSimulatedRefreshLink.h"
#include "wold/lib/iKernelDispatcher.h"
#include "wold/lib/iKernelDispatcherFactory.h"

#include <memory>

namespace nTARNSIM100 {

// One per open channel. A request is one u32, the proxy's reason; there is no reply. A device
// that is gone answers -50004.
class tSimulatedRefreshDispatcher final : public iKernelDispatcher
{
public:
    explicit tSimulatedRefreshDispatcher(std::shared_ptr<tSimulatedRefreshLink> link) noexcept
        : _link(std::move(link))
    {}
    void call(const u8* request, u32 requestBytes, u8* reply, u32 replyCapacity, u32* replyBytes,
              u32 operation, i32* status) noexcept override;

private:
    std::shared_ptr<tSimulatedRefreshLink> _link;
};

// Registered under the device's refreshDispatcherName for the device's life
// (tSimulatedRefreshRegistration).
class tSimulatedRefreshDispatcherFactory final : public iKernelDispatcherFactory
{
public:
    explicit tSimulatedRefreshDispatcherFactory(
        std::shared_ptr<tSimulatedRefreshLink> link) noexcept
        : _link(std::move(link))
    {}
    iKernelDispatcher* open(const char* name, i32* status) noexcept override;

private:
    std::shared_ptr<tSimulatedRefreshLink> _link;
};

} // namespace nTARNSIM100
