// Anchors the vtable of the time-out interface.
#include "brae/iTimerTimeout.h"

namespace nBRAE100 {

iTimerTimeout::~iTimerTimeout() = default;

} // namespace nBRAE100
