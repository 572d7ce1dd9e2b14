// The supervisor of buffer memory made of one or several blocks.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nBRAE100 {
class tCompositeMemBlockReference;
}

namespace nTARN100 {

// A primitive supervisor that owns buffer memory, so that partners can find it at link: the
// composite and shared memory primitives, and the simulated kernel side's twin of the latter.
class TARN_EXPORT iCompositeMemBlockReferencePrimitiveSupervisor
    : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iCompositeMemBlockReferencePrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iCompositeMemBlockReferencePrimitiveSupervisor)

public:
    ~iCompositeMemBlockReferencePrimitiveSupervisor() override;
    // The memory; never waits. The supervisor owns it: valid until the supervisor releases its
    // resources or is destroyed, never deleted by the caller; null before it exists.
    virtual ::nBRAE100::tCompositeMemBlockReference*
    getCompositeMemBlockReferencePtr(tStatus2& status) = 0;
};

} // namespace nTARN100
