/*
 * Defines the interface's destructor out of line, in this one source.
 */
#include "tarn/scaling/iOutputScalingPrimitive.h"

namespace nTARN100 {

iOutputScalingPrimitive::~iOutputScalingPrimitive() = default;

} // namespace nTARN100
