// The simulated partners' messages, known to the message table while their library is loaded.
#include "sim/simStatus.h"

#include "moss/tStatusMessageRegistration.h"

namespace {

constexpr tStatusListEntry kRows[] = {TARN_SIM_STATUS_LIST(TARN_STATUS_ROW)};
const tStatusMessageRegistration kRegistration("tarnsim", kRows, sizeof kRows / sizeof kRows[0]);

} // namespace
