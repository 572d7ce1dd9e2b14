// The supervisor of an output stream written from plain memory.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iOutputStream.h"

namespace nTARN100 {

class TARN_EXPORT iOutputStreamPrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iOutputStreamPrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iOutputStreamPrimitiveSupervisor)

public:
    ~iOutputStreamPrimitiveSupervisor() override;
    // The supervisor's stream view; never waits. No class of this library implements it yet. The
    // supervisor owns the stream: valid until the supervisor is destroyed, never deleted by the
    // caller.
    virtual iOutputStream* getOutputStreamPtr(tStatus2& status) = 0;
};

} // namespace nTARN100
