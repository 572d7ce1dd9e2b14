// The transfer strategy primitive over generic input streams: creates and wires the controller.
#include "transfer/tInputStreamTransferStrategyPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tInputStreamTransferStrategyPrimitiveSupervisor);

tInputStreamTransferStrategyPrimitiveSupervisor::
    tInputStreamTransferStrategyPrimitiveSupervisor() noexcept = default;

tInputStreamTransferStrategyPrimitiveSupervisor::
    ~tInputStreamTransferStrategyPrimitiveSupervisor() = default;

} // namespace nTARN100
