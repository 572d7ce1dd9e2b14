// The supervisor of a buffered input stream.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/export.h"

namespace nTARN100 {

class TARN_EXPORT iBufferInputStreamPrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iBufferInputStreamPrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iBufferInputStreamPrimitiveSupervisor)

public:
    ~iBufferInputStreamPrimitiveSupervisor() override;
    virtual iBufferInputStream* getBufferInputStreamPtr(tStatus2& status) = 0;
};

} // namespace nTARN100
