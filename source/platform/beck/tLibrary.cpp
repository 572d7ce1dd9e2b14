// Reference counting of broker libraries.
#include "beck/tLibrary.h"

namespace nBECK100 {

tLibrary::~tLibrary() = default;

void tLibrary::release() noexcept
{
    if (_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        onLastRelease();
}

} // namespace nBECK100
