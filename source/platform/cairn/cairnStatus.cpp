// The framework runtime's messages, known to the message table while the platform is loaded.
#include "cairn/cairnStatus.h"

#include "moss/tStatusMessageRegistration.h"

namespace {

constexpr tStatusListEntry kRows[] = {TARN_CAIRN_STATUS_LIST(TARN_STATUS_ROW)};
const tStatusMessageRegistration kRegistration("cairn", kRows, sizeof kRows / sizeof kRows[0]);

} // namespace
