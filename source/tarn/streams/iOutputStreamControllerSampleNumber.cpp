/*
 * Holds the identity definition and the out-of-line destructor of
 * iOutputStreamControllerSampleNumber.
 */
#include "tarn/streams/iOutputStreamControllerSampleNumber.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(iOutputStreamControllerSampleNumber);

iOutputStreamControllerSampleNumber::~iOutputStreamControllerSampleNumber() = default;

} // namespace nTARN100
