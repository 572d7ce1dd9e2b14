// tInputFormatChangingScaler for the six raw types.
#include "tarn/scaling/tInputFormatChangingScaler.h"

#include "scaling/tAnalogLeafSupport.h"

namespace nTARN100 {

TARN_DEFINE_LEAF_CLASS(tInputFormatChangingScaler)
TARN_DEFINE_LEAF_PLAIN_MEMBERS(tInputFormatChangingScaler, kInput)
TARN_INSTANTIATE_LEAF_CLASS(tInputFormatChangingScaler)

} // namespace nTARN100
