// The library's messages, known to the message table while the library is loaded.
#include "moss/tStatusMessageRegistration.h"
#include "tarn/frame/tStatusCode.h"

namespace {

constexpr tStatusListEntry kRows[] = {TARN_LIBRARY_STATUS_LIST(TARN_STATUS_ROW)};
const tStatusMessageRegistration kRegistration("tarn", kRows, sizeof kRows / sizeof kRows[0]);

} // namespace
