// A simulated device's refresh dispatcher, registered with the kernel counterpart under a name.
#pragma once

#include "moss/tStatus2.h"
#include "sim/iSimulatedRefreshTarget.h"
#include "sim/tSimulatedRefreshLink.h"

#include <memory>
#include <string>

namespace nTARNSIM100 {

class tSimulatedRefreshDispatcherFactory;

// Owned by a device: open registers the dispatcher factory under a name, close detaches the
// device (waiting for a refresh in progress) and unregisters it. Channels already open answer
// -50004 once the device is detached.
class tSimulatedRefreshRegistration
{
public:
    tSimulatedRefreshRegistration() noexcept;
    ~tSimulatedRefreshRegistration();
    tSimulatedRefreshRegistration(const tSimulatedRefreshRegistration&) = delete;
    tSimulatedRefreshRegistration& operator=(const tSimulatedRefreshRegistration&) = delete;

    // Registers under name, forwarding to target. -50352 when memory runs out; the kernel
    // counterpart's registration errors (a name in use: -50001). Nothing is held on an error.
    void open(const std::string& name, iSimulatedRefreshTarget* target, tStatus2& status) noexcept;
    void close() noexcept;
    bool isOpen() const noexcept { return _factory != nullptr; }
    const std::string& getName() const noexcept { return _name; }

private:
    std::string _name;
    std::shared_ptr<tSimulatedRefreshLink> _link;
    std::unique_ptr<tSimulatedRefreshDispatcherFactory> _factory;
};

} // namespace nTARNSIM100
