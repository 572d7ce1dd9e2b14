// The supervisor of an input stream read into plain memory.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iInputStream.h"

namespace nTARN100 {

class TARN_EXPORT iInputStreamPrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iInputStreamPrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iInputStreamPrimitiveSupervisor)

public:
    ~iInputStreamPrimitiveSupervisor() override;
    // The supervisor's stream view; never waits. No class of this library implements it yet. The
    // supervisor owns the stream: valid until the supervisor is destroyed, never deleted by the
    // caller.
    virtual iInputStream* getInputStreamPtr(tStatus2& status) = 0;
};

} // namespace nTARN100
