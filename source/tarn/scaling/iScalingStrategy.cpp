// Anchors the scaling strategy interface's vtable.
#include "tarn/scaling/iScalingStrategy.h"

namespace nTARN100 {

iScalingStrategy::~iScalingStrategy() = default;

} // namespace nTARN100
