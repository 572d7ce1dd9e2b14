// The transfer strategy primitive over generic output streams: creates and wires the controller.
#include "transfer/tOutputStreamTransferStrategyPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tOutputStreamTransferStrategyPrimitiveSupervisor);

tOutputStreamTransferStrategyPrimitiveSupervisor::
    tOutputStreamTransferStrategyPrimitiveSupervisor() noexcept = default;

tOutputStreamTransferStrategyPrimitiveSupervisor::
    ~tOutputStreamTransferStrategyPrimitiveSupervisor() = default;

} // namespace nTARN100
