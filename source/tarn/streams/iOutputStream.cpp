/*
 * Holds the broker class definition and out-of-line destructor of iOutputStream.
 */
#include "tarn/streams/iOutputStream.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iOutputStream);

iOutputStream::~iOutputStream() = default;

} // namespace nTARN100
