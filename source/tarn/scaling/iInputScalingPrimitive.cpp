/*
 * Defines the interface's destructor out of line, in this one source.
 */
#include "tarn/scaling/iInputScalingPrimitive.h"

namespace nTARN100 {

iInputScalingPrimitive::~iInputScalingPrimitive() = default;

} // namespace nTARN100
