// The supervisor of a buffer position shared with a partner.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nBRAE100 {
class iBufferPosition;
}

namespace nTARN100 {

// A primitive supervisor that owns a buffer position, so that partners can find it at link. The
// shared buffer position primitive implements it; its position is a tBufferPositionAdapter
// (tarn/shared/tBufferPositionAdapter.h), through which partners reach the position itself.
class TARN_EXPORT iBufferPositionPrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iBufferPositionPrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iBufferPositionPrimitiveSupervisor)

public:
    ~iBufferPositionPrimitiveSupervisor() override;
    // The position; never waits. The supervisor owns it: valid until the supervisor releases its
    // resources or is destroyed, never deleted by the caller; null before it exists.
    virtual ::nBRAE100::iBufferPosition* getBufferPositionPtr(tStatus2& status) = 0;
};

} // namespace nTARN100
