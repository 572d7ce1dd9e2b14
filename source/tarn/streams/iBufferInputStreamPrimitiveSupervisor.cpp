/*
 * Holds the broker class definition and the out-of-line destructor of
 * iBufferInputStreamPrimitiveSupervisor.
 */
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iBufferInputStreamPrimitiveSupervisor);

iBufferInputStreamPrimitiveSupervisor::~iBufferInputStreamPrimitiveSupervisor() = default;

} // namespace nTARN100
