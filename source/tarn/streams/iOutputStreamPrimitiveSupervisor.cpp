/*
 * Holds the broker class definition and out-of-line destructor of
 * iOutputStreamPrimitiveSupervisor.
 */
#include "tarn/streams/iOutputStreamPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iOutputStreamPrimitiveSupervisor);

iOutputStreamPrimitiveSupervisor::~iOutputStreamPrimitiveSupervisor() = default;

} // namespace nTARN100
