/*
 * Holds the broker class definition and the out-of-line destructor of
 * iBufferPositionPrimitiveSupervisor.
 */
#include "tarn/streams/iBufferPositionPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iBufferPositionPrimitiveSupervisor);

iBufferPositionPrimitiveSupervisor::~iBufferPositionPrimitiveSupervisor() = default;

} // namespace nTARN100
