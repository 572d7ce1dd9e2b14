// The input straight line over a child scaler.
#include "tarn/scaling/tInputLinearScaler.h"

#include "scaling/tChildSlot.h"
#include "scaling/tCoefficientSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tInputLinearScaler);

TARN_DEFINE_CHILD_SLOT(tInputLinearScaler)
TARN_DEFINE_CHILD_SCALE(tInputLinearScaler, scaleInput, (tLineKernel{_m, _b}))
TARN_DEFINE_LINE_MEMBERS(tInputLinearScaler, kChildWithError)

} // namespace nTARN100
