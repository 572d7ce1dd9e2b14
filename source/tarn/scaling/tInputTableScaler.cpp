// The input table over a child scaler.
#include "tarn/scaling/tInputTableScaler.h"

#include "scaling/tChildSlot.h"
#include "scaling/tTableScalerSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tInputTableScaler);

TARN_DEFINE_CHILD_SLOT(tInputTableScaler)
TARN_DEFINE_CHILD_SCALE(tInputTableScaler, scaleInput, tTableKernel<tInputTableScaler>{*this})
TARN_DEFINE_TABLE_MEMBERS(tInputTableScaler, kChildWithoutError)

} // namespace nTARN100
