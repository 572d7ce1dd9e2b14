/*
 * Holds the broker class definition and the out-of-line destructor of
 * iBufferOutputStreamPrimitiveSupervisor.
 */
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iBufferOutputStreamPrimitiveSupervisor);

iBufferOutputStreamPrimitiveSupervisor::~iBufferOutputStreamPrimitiveSupervisor() = default;

} // namespace nTARN100
