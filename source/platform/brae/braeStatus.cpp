// The streaming support's messages, known to the message table while the platform is loaded.
#include "brae/braeStatus.h"

#include "moss/tStatusMessageRegistration.h"

namespace {

constexpr tStatusListEntry kRows[] = {TARN_BRAE_STATUS_LIST(TARN_STATUS_ROW)};
const tStatusMessageRegistration kRegistration("brae", kRows, sizeof kRows / sizeof kRows[0]);

} // namespace
