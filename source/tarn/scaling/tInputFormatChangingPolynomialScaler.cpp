// tInputFormatChangingPolynomialScaler for the six raw types.
#include "tarn/scaling/tInputFormatChangingPolynomialScaler.h"

#include "scaling/tAnalogLeafSupport.h"

namespace nTARN100 {

TARN_DEFINE_LEAF_CLASS(tInputFormatChangingPolynomialScaler)
TARN_DEFINE_LEAF_POLYNOMIAL_MEMBERS(tInputFormatChangingPolynomialScaler, kInput)
TARN_INSTANTIATE_LEAF_CLASS(tInputFormatChangingPolynomialScaler)

} // namespace nTARN100
