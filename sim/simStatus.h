// The status codes that the simulated partners raise of their own; the codes they share with the
// platform and the library keep those layers' names.
#pragma once

#include "tarn/frame/tStatusCode.h"
#include "wold/base/tStatusListEntry.h"

#define TARN_SIM_STATUS_LIST(X)                                                                    \
    X(kStatusSimulatedFailure, -200000, "The simulated device failed as its settings asked it to.")

namespace nTARNSIM100 {

TARN_SIM_STATUS_LIST(TARN_STATUS_CONSTANT)

} // namespace nTARNSIM100
