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

class TARN_EXPORT iCompositeMemBlockReferencePrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iCompositeMemBlockReferencePrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iCompositeMemBlockReferencePrimitiveSupervisor)

public:
    ~iCompositeMemBlockReferencePrimitiveSupervisor() override;
    virtual ::nBRAE100::tCompositeMemBlockReference*
    getCompositeMemBlockReferencePtr(tStatus2& status) = 0;
};

} // namespace nTARN100
