// The transfer strategy primitive over buffered input streams: creates and wires the controller.
#include "transfer/tBufferInputStreamTransferStrategyPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tBufferInputStreamTransferStrategyPrimitiveSupervisor);

tBufferInputStreamTransferStrategyPrimitiveSupervisor::
    tBufferInputStreamTransferStrategyPrimitiveSupervisor() noexcept = default;

tBufferInputStreamTransferStrategyPrimitiveSupervisor::
    ~tBufferInputStreamTransferStrategyPrimitiveSupervisor() = default;

} // namespace nTARN100
