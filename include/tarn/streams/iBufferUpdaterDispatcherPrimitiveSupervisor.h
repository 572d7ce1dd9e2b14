// The supervisor of the partner that fills or drains a stream's buffer.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nTARN100 {

class TARN_EXPORT iBufferUpdaterDispatcherPrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iBufferUpdaterDispatcherPrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iBufferUpdaterDispatcherPrimitiveSupervisor)

public:
    ~iBufferUpdaterDispatcherPrimitiveSupervisor() override;
    // Implemented by the partner components; declared so that its table has its entry.
    virtual void dispatcherOperation1() = 0;
};

} // namespace nTARN100
