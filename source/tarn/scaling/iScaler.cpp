// The scaler interface's class identity and vtable anchor.
#include "tarn/scaling/iScaler.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iScaler);

iScaler::~iScaler() = default;

} // namespace nTARN100
