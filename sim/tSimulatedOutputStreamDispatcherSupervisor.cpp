// The output stream dispatcher supervisor: its registration over the linked stream's view.
#include "sim/tSimulatedOutputStreamDispatcherSupervisor.h"

namespace nTARNSIM100 {

// Hands the linked output stream to callers of this dispatcher: _takeStream asks the stream for
// its iOutputStream view and opens _registration over that view under _dispatcherName.
NBECK_DEFINE_BROKER_CLASS(tSimulatedOutputStreamDispatcherSupervisor);

tSimulatedOutputStreamDispatcherSupervisor::tSimulatedOutputStreamDispatcherSupervisor() noexcept =
    default;
tSimulatedOutputStreamDispatcherSupervisor::~tSimulatedOutputStreamDispatcherSupervisor() = default;

void tSimulatedOutputStreamDispatcherSupervisor::_takeStream(
    ::nTARN100::iOutputStreamPrimitiveSupervisor& stream, tStatus2& status) noexcept
{
    ::nTARN100::iOutputStream* view = stream.getOutputStreamPtr(status);
    if (view == nullptr) {
        // A null view must not pass for success, yet a fatal status already set by the stream is
        // kept.
        if (status.isNotFatal())
            status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return;
    }
    _registration.open(_dispatcherName, nullptr, view, status);
}

} // namespace nTARNSIM100
