// The object broker's messages, known to the message table while the platform is loaded.
#include "beck/beckStatus.h"

#include "moss/tStatusMessageRegistration.h"

namespace {

constexpr tStatusListEntry kRows[] = {TARN_BECK_STATUS_LIST(TARN_STATUS_ROW)};
const tStatusMessageRegistration kRegistration("beck", kRows, sizeof kRows / sizeof kRows[0]);

} // namespace
