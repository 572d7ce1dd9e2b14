/*
 * Holds the broker class definition and the out-of-line destructor of
 * iBufferUpdaterDispatcherPrimitiveSupervisor.
 */
#include "tarn/streams/iBufferUpdaterDispatcherPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iBufferUpdaterDispatcherPrimitiveSupervisor);

iBufferUpdaterDispatcherPrimitiveSupervisor::~iBufferUpdaterDispatcherPrimitiveSupervisor() =
    default;

} // namespace nTARN100
