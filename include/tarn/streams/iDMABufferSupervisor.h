// The supervisor of device-transfer buffer memory; implemented by other components.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nTARN100 {

class TARN_EXPORT iDMABufferSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iDMABufferSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iDMABufferSupervisor)

public:
    ~iDMABufferSupervisor() override;
    // Implemented outside this library; declared so that its table has its four entries. Nothing
    // in this library calls them, and they have no contract of their own here.
    virtual void bufferOperation1() = 0;
    virtual void bufferOperation2() = 0;
    virtual void bufferOperation3() = 0;
    virtual void bufferOperation4() = 0;
};

} // namespace nTARN100
