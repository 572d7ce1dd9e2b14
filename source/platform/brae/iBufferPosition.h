// The view of one side's buffer position that the streaming support hands between components.
#pragma once

#include "beck/classIdentity.h"
#include "wold/base/export.h"

namespace nBRAE100 {

// A position is the published byte count of one side of a circular buffer, read lock-free by the
// other side. Components that share a position (a position primitive and the streams that use
// it) exchange it through this interface and find the concrete class through its class identity;
// the record, its wait and its hooks belong to the concrete position. Deleting through this
// interface destroys the concrete object.
class TARN_PLATFORM_EXPORT iBufferPosition
{
public:
    // Declared first: the destructor leads the interface's slots.
    virtual ~iBufferPosition();

    NBECK_IDENTITY_ROOT(iBufferPosition)

protected:
    iBufferPosition() = default;
    iBufferPosition(const iBufferPosition&) = default;
    iBufferPosition& operator=(const iBufferPosition&) = default;
};

} // namespace nBRAE100
