/*
 * Holds the broker class definition and out-of-line destructor of iInputStreamPrimitiveSupervisor.
 */
#include "tarn/streams/iInputStreamPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iInputStreamPrimitiveSupervisor);

iInputStreamPrimitiveSupervisor::~iInputStreamPrimitiveSupervisor() = default;

} // namespace nTARN100
