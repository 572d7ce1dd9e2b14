// tOutputFormatChangingScaler for the six raw types.
#include "tarn/scaling/tOutputFormatChangingScaler.h"

#include "scaling/tAnalogLeafSupport.h"

namespace nTARN100 {

TARN_DEFINE_LEAF_CLASS(tOutputFormatChangingScaler)
TARN_DEFINE_LEAF_PLAIN_MEMBERS(tOutputFormatChangingScaler, kOutput)
TARN_INSTANTIATE_LEAF_CLASS(tOutputFormatChangingScaler)

} // namespace nTARN100
