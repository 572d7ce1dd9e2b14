/*
 * Holds the broker class definition and out-of-line destructor of iBufferOutputStream.
 */
#include "tarn/streams/iBufferOutputStream.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iBufferOutputStream);

iBufferOutputStream::~iBufferOutputStream() = default;

} // namespace nTARN100
