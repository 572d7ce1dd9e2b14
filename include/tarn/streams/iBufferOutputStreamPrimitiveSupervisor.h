// The supervisor of a buffered output stream.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iBufferOutputStream.h"

namespace nTARN100 {

// A primitive supervisor that serves a buffered output stream (the user-mode output stream
// supervisor implements it).
class TARN_EXPORT iBufferOutputStreamPrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iBufferOutputStreamPrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iBufferOutputStreamPrimitiveSupervisor)

public:
    ~iBufferOutputStreamPrimitiveSupervisor() override;
    // The supervisor's stream view; never waits. The supervisor owns it: valid until the
    // supervisor is destroyed, never deleted by the caller.
    virtual iBufferOutputStream* getBufferOutputStreamPtr(tStatus2& status) = 0;
};

} // namespace nTARN100
