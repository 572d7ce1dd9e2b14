// Registering, faulting, cancelling and closing a kernel-mode stream's dispatcher.
#include "sim/tSimulatedStreamDispatchRegistration.h"

#include "sim/simStatus.h"
#include "sim/tSimulatedStreamDispatcher.h"
#include "wold/lib/tKernelCounterpart.h"

namespace nTARNSIM100 {

tSimulatedStreamDispatchRegistration::tSimulatedStreamDispatchRegistration() noexcept = default;

tSimulatedStreamDispatchRegistration::~tSimulatedStreamDispatchRegistration()
{
    close();
}

void tSimulatedStreamDispatchRegistration::open(const std::string& name,
                                                ::nTARN100::iInputStream* input,
                                                ::nTARN100::iOutputStream* output,
                                                tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    close();
    try {
        _name = name;
        _link = std::make_shared<tSimulatedStreamDispatchLink>();
        _link->inputDirection = input != nullptr;
        _link->input = input;
        _link->output = input != nullptr ? nullptr : output;
        _link->attached = true;
        _factory = std::make_unique<tSimulatedStreamDispatcherFactory>(_link);
    } catch (...) {
        _factory.reset();
        _link.reset();
        status.raise(kStatusOutOfMemory, "tarnsim", __FILE__, __LINE__);
        return;
    }
    i32 code = 0;
    tKernelCounterpart::registerDispatcher(_name.c_str(), _factory.get(), &code);
    if (code < 0) {
        _factory.reset();
        _link.reset();
        status.raise(code, "tarnsim", __FILE__, __LINE__);
        return;
    }
    _registered = true;
}

void tSimulatedStreamDispatchRegistration::_unregister() noexcept
{
    if (!_registered)
        return;
    i32 code = 0; // nobody to report to: the name was registered by open
    tKernelCounterpart::unregisterDispatcher(_name.c_str(), &code);
    _registered = false;
}

void tSimulatedStreamDispatchRegistration::close() noexcept
{
    if (_link) {
        std::unique_lock<std::mutex> lock(_link->mutex);
        _link->attached = false;
        _link->input = nullptr;
        _link->output = nullptr;
        _link->changed.notify_all();
        _link->changed.wait(lock, [this] { return _link->inFlight == 0; });
    }
    _unregister();
    _factory.reset();
    _link.reset();
}

void tSimulatedStreamDispatchRegistration::setFault(const tSimulatedDispatcherFault& fault) noexcept
{
    if (!_link)
        return;
    {
        std::lock_guard<std::mutex> guard(_link->mutex);
        if (_link->fault.kind == tSimulatedDispatcherFault::kClosed)
            return;
        _link->fault = fault;
    }
    _link->changed.notify_all();
    if (fault.kind == tSimulatedDispatcherFault::kClosed)
        _unregister();
}

void tSimulatedStreamDispatchRegistration::cancel() noexcept
{
    if (!_link)
        return;
    {
        std::lock_guard<std::mutex> guard(_link->mutex);
        _link->cancelled = true;
    }
    _link->changed.notify_all();
}

void tSimulatedStreamDispatchRegistration::resume() noexcept
{
    if (!_link)
        return;
    std::lock_guard<std::mutex> guard(_link->mutex);
    _link->cancelled = false;
}

void tSimulatedStreamDispatchRegistration::drain() noexcept
{
    if (!_link)
        return;
    std::unique_lock<std::mutex> lock(_link->mutex);
    _link->changed.wait(lock, [this] { return _link->inFlight == 0; });
}

u64 tSimulatedStreamDispatchRegistration::getCallsServed() const noexcept
{
    if (!_link)
        return 0;
    std::lock_guard<std::mutex> guard(_link->mutex);
    return _link->callsServed;
}

} // namespace nTARNSIM100
