// Registering and unregistering a simulated device's refresh dispatcher.
#include "sim/tSimulatedRefreshRegistration.h"

#include "sim/simStatus.h"
#include "sim/tSimulatedRefreshDispatcher.h"
#include "wold/lib/tKernelCounterpart.h"

namespace nTARNSIM100 {

// Ties a device to a named dispatcher through a shared link. open builds the link and the factory
// before it registers them, and close undoes this in the opposite direction, detaching the device
// first; the destructor runs close too.
tSimulatedRefreshRegistration::tSimulatedRefreshRegistration() noexcept = default;

tSimulatedRefreshRegistration::~tSimulatedRefreshRegistration()
{
    close();
}

void tSimulatedRefreshRegistration::open(const std::string& name, iSimulatedRefreshTarget* target,
                                         tStatus2& status) noexcept
{
    // A second open while registered changes nothing and reports nothing, even under another name.
    if (status.isFatal() || _factory)
        return;
    try {
        _name = name;
        _link = std::make_shared<tSimulatedRefreshLink>();
        _link->target = target;
        _factory = std::make_unique<tSimulatedRefreshDispatcherFactory>(_link);
    } catch (...) {
        _factory.reset();
        _link.reset();
        status.raise(kStatusOutOfMemory, "tarnsim", __FILE__, __LINE__);
        return;
    }
    i32 code = 0;
    tKernelCounterpart::registerDispatcher(_name.c_str(), _factory.get(), &code);
    if (code < 0) {
        // With both pointers empty again, a later close does nothing and open can be retried.
        _factory.reset();
        _link.reset();
        status.raise(code, "tarnsim", __FILE__, __LINE__);
    }
}

void tSimulatedRefreshRegistration::close() noexcept
{
    if (_link) {
        // The guard's scope ends before unregistering, so the mutex is not held during that call.
        std::lock_guard<std::mutex> guard(_link->mutex);
        _link->target = nullptr;
    }
    if (_factory) {
        i32 code = 0; // nobody to report to: the name was registered by open
        tKernelCounterpart::unregisterDispatcher(_name.c_str(), &code);
    }
    // Freed only after unregistering, because registerDispatcher was given a raw pointer. Channels
    // still open keep the link alive through their own shared_ptr.
    _factory.reset();
    _link.reset();
}

} // namespace nTARNSIM100
