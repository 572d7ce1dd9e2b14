// A kernel-mode stream's dispatcher, registered with the kernel counterpart under a name.
#pragma once

#include "moss/tStatus2.h"
#include "sim/simExport.h"
#include "sim/tSimulatedDispatcherFault.h"
#include "sim/tSimulatedStreamDispatchLink.h"
#include "tarn/streams/iInputStream.h"
#include "tarn/streams/iOutputStream.h"

#include <memory>
#include <string>

namespace nTARNSIM100 {

class tSimulatedStreamDispatcherFactory;

// Owned by a dispatcher supervisor. open registers a dispatcher factory under a name for one
// stream (input or output); close detaches the stream, waits until no call is inside it any
// more and unregisters the name. Channels that outlive the registration answer -50004 and never
// touch the stream again. cancel makes every call answer -88710 (a slow reply's wait ends at
// once) until resume; drain waits until the calls already inside the stream have left it.
//
// Waiting: close and drain wait for calls in progress, which the stream's own cancel ends; a
// task cancels its primitives before it tears them down, so by then drain has emptied the
// stream. Threads: the operations come from the kernel task's controlling thread, cancel from
// any thread; calls come from the clients' threads.
class TARN_SIM_EXPORT tSimulatedStreamDispatchRegistration
{
public:
    tSimulatedStreamDispatchRegistration() noexcept;
    ~tSimulatedStreamDispatchRegistration();
    tSimulatedStreamDispatchRegistration(const tSimulatedStreamDispatchRegistration&) = delete;
    tSimulatedStreamDispatchRegistration&
    operator=(const tSimulatedStreamDispatchRegistration&) = delete;

    // Registers under name, serving exactly one of input and output. -50352 without memory; the
    // kernel counterpart's registration errors (-50001 for a name in use or not valid). Nothing
    // is held on an error. An open registration is closed first.
    void open(const std::string& name, ::nTARN100::iInputStream* input,
              ::nTARN100::iOutputStream* output, tStatus2& status) noexcept;
    void close() noexcept;
    // kClosed also unregisters the name at once (without waiting for calls in progress); it
    // stays until the next open.
    void setFault(const tSimulatedDispatcherFault& fault) noexcept;
    void cancel() noexcept;
    void resume() noexcept;
    void drain() noexcept;

    bool isOpen() const noexcept { return _factory != nullptr; }
    const std::string& getName() const noexcept { return _name; }
    // Calls answered by the stream or its fault since open (for tests).
    u64 getCallsServed() const noexcept;

private:
    void _unregister() noexcept;

    std::string _name;
    bool _registered = false;
    std::shared_ptr<tSimulatedStreamDispatchLink> _link;
    std::unique_ptr<tSimulatedStreamDispatcherFactory> _factory;
};

} // namespace nTARNSIM100
