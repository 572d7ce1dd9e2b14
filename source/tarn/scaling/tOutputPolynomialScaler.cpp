// The output polynomial over a child scaler.
#include "tarn/scaling/tOutputPolynomialScaler.h"

#include "scaling/tChildSlot.h"
#include "scaling/tCoefficientSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tOutputPolynomialScaler);

TARN_DEFINE_CHILD_SLOT(tOutputPolynomialScaler)
TARN_DEFINE_CHILD_SCALE(tOutputPolynomialScaler, scaleOutput, (tPolynomialKernel{_coefficients}))
TARN_DEFINE_POLYNOMIAL_MEMBERS(tOutputPolynomialScaler, kChildWithError)

} // namespace nTARN100
