/*
 * Holds the broker class definition and out-of-line destructor of iInputStream.
 */
#include "tarn/streams/iInputStream.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iInputStream);

iInputStream::~iInputStream() = default;

} // namespace nTARN100
