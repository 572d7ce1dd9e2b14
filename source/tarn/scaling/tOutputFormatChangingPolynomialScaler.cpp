// tOutputFormatChangingPolynomialScaler for the six raw types.
#include "tarn/scaling/tOutputFormatChangingPolynomialScaler.h"

#include "scaling/tAnalogLeafSupport.h"

namespace nTARN100 {

TARN_DEFINE_LEAF_CLASS(tOutputFormatChangingPolynomialScaler)
TARN_DEFINE_LEAF_POLYNOMIAL_MEMBERS(tOutputFormatChangingPolynomialScaler, kOutput)
TARN_INSTANTIATE_LEAF_CLASS(tOutputFormatChangingPolynomialScaler)

} // namespace nTARN100
