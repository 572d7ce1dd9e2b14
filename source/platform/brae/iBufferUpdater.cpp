// Anchors the vtable of the buffer updater hook interface.
#include "brae/iBufferUpdater.h"

namespace nBRAE100 {

iBufferUpdater::~iBufferUpdater() = default;

} // namespace nBRAE100
