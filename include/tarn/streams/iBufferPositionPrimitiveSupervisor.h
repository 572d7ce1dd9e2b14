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

class TARN_EXPORT iBufferPositionPrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iBufferPositionPrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iBufferPositionPrimitiveSupervisor)

public:
    ~iBufferPositionPrimitiveSupervisor() override;
    virtual ::nBRAE100::iBufferPosition* getBufferPositionPtr(tStatus2& status) = 0;
};

} // namespace nTARN100
