// The transfer strategy primitive over buffered output streams: creates and wires the controller.
#include "transfer/tBufferOutputStreamTransferStrategyPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tBufferOutputStreamTransferStrategyPrimitiveSupervisor);

tBufferOutputStreamTransferStrategyPrimitiveSupervisor::
    tBufferOutputStreamTransferStrategyPrimitiveSupervisor() noexcept = default;

tBufferOutputStreamTransferStrategyPrimitiveSupervisor::
    ~tBufferOutputStreamTransferStrategyPrimitiveSupervisor() = default;

} // namespace nTARN100
