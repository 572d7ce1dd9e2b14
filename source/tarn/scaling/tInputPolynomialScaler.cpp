// The input polynomial over a child scaler.
#include "tarn/scaling/tInputPolynomialScaler.h"

#include "scaling/tChildSlot.h"
#include "scaling/tCoefficientSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tInputPolynomialScaler);

TARN_DEFINE_CHILD_SLOT(tInputPolynomialScaler)
TARN_DEFINE_CHILD_SCALE(tInputPolynomialScaler, scaleInput, (tPolynomialKernel{_coefficients}))
TARN_DEFINE_POLYNOMIAL_MEMBERS(tInputPolynomialScaler, kChildWithoutError)

} // namespace nTARN100
