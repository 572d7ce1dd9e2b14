/*
 * Holds the identity definition and the out-of-line destructor of
 * iInputStreamControllerSampleNumber.
 */
#include "tarn/streams/iInputStreamControllerSampleNumber.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(iInputStreamControllerSampleNumber);

iInputStreamControllerSampleNumber::~iInputStreamControllerSampleNumber() = default;

} // namespace nTARN100
