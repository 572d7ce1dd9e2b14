// Anchors the vtable and the class identity of the buffer position interface.
#include "brae/iBufferPosition.h"

namespace nBRAE100 {

NBECK_DEFINE_IDENTITY(iBufferPosition);

iBufferPosition::~iBufferPosition() = default;

} // namespace nBRAE100
