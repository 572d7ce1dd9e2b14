// tInputFormatChangingLinearScaler for the six raw types.
#include "tarn/scaling/tInputFormatChangingLinearScaler.h"

#include "scaling/tAnalogLeafSupport.h"

namespace nTARN100 {

TARN_DEFINE_LEAF_CLASS(tInputFormatChangingLinearScaler)
TARN_DEFINE_LEAF_LINE_MEMBERS(tInputFormatChangingLinearScaler, kInput)
TARN_INSTANTIATE_LEAF_CLASS(tInputFormatChangingLinearScaler)

} // namespace nTARN100
