// tOutputFormatChangingLinearScaler for the six raw types.
#include "tarn/scaling/tOutputFormatChangingLinearScaler.h"

#include "scaling/tAnalogLeafSupport.h"

namespace nTARN100 {

TARN_DEFINE_LEAF_CLASS(tOutputFormatChangingLinearScaler)
TARN_DEFINE_LEAF_LINE_MEMBERS(tOutputFormatChangingLinearScaler, kOutput)
TARN_INSTANTIATE_LEAF_CLASS(tOutputFormatChangingLinearScaler)

} // namespace nTARN100
