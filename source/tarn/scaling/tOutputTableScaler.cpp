// The output table over a child scaler.
#include "tarn/scaling/tOutputTableScaler.h"

#include "scaling/tChildSlot.h"
#include "scaling/tTableScalerSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tOutputTableScaler);

TARN_DEFINE_CHILD_SLOT(tOutputTableScaler)
TARN_DEFINE_CHILD_SCALE(tOutputTableScaler, scaleOutput, tTableKernel<tOutputTableScaler>{*this})
TARN_DEFINE_TABLE_MEMBERS(tOutputTableScaler, kChildWithError)

} // namespace nTARN100
