// The array access's messages, known to the message table while the platform is loaded.
#include "fell/fellStatus.h"

#include "moss/tStatusMessageRegistration.h"

namespace {

constexpr tStatusListEntry kRows[] = {TARN_FELL_STATUS_LIST(TARN_STATUS_ROW)};
const tStatusMessageRegistration kRegistration("fell", kRows, sizeof kRows / sizeof kRows[0]);

} // namespace
