/*
 * Holds the broker class definition and out-of-line destructor of iDMABufferSupervisor.
 */
#include "tarn/streams/iDMABufferSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iDMABufferSupervisor);

iDMABufferSupervisor::~iDMABufferSupervisor() = default;

} // namespace nTARN100
