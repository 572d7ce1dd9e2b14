// The input stream dispatcher supervisor: its registration over the linked stream's view.
#include "sim/tSimulatedInputStreamDispatcherSupervisor.h"

namespace nTARNSIM100 {

// Gets the linked stream's iInputStream view and opens the dispatcher registration over it under
// _dispatcherName; without a view, nothing is registered.
NBECK_DEFINE_BROKER_CLASS(tSimulatedInputStreamDispatcherSupervisor);

tSimulatedInputStreamDispatcherSupervisor::tSimulatedInputStreamDispatcherSupervisor() noexcept =
    default;
tSimulatedInputStreamDispatcherSupervisor::~tSimulatedInputStreamDispatcherSupervisor() = default;

void tSimulatedInputStreamDispatcherSupervisor::_takeStream(
    ::nTARN100::iInputStreamPrimitiveSupervisor& stream, tStatus2& status) noexcept
{
    ::nTARN100::iInputStream* view = stream.getInputStreamPtr(status);
    if (view == nullptr) {
        // A fatal status already set by getInputStreamPtr is kept, so the wrong-class error is
        // raised only when the null view came without one.
        if (status.isNotFatal())
            status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return;
    }
    _registration.open(_dispatcherName, view, nullptr, status);
}

} // namespace nTARNSIM100
