// The output straight line over a child scaler.
#include "tarn/scaling/tOutputLinearScaler.h"

#include "scaling/tChildSlot.h"
#include "scaling/tCoefficientSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tOutputLinearScaler);

TARN_DEFINE_CHILD_SLOT(tOutputLinearScaler)
TARN_DEFINE_CHILD_SCALE(tOutputLinearScaler, scaleOutput, (tLineKernel{_m, _b}))
TARN_DEFINE_LINE_MEMBERS(tOutputLinearScaler, kChildWithError)

} // namespace nTARN100
