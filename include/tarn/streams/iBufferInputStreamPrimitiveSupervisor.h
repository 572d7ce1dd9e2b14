// The supervisor of a buffered input stream.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iBufferInputStream.h"

namespace nTARN100 {

// A primitive supervisor (created by class name, driven through the task lifecycle) that serves
// a buffered input stream.
class TARN_EXPORT iBufferInputStreamPrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iBufferInputStreamPrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iBufferInputStreamPrimitiveSupervisor)

public:
    ~iBufferInputStreamPrimitiveSupervisor() override;
    // The supervisor's stream view; never waits and reports nothing. The supervisor owns it: it is
    // valid until the supervisor is destroyed (the task's teardown), and the caller never deletes
    // it. The user-mode input stream supervisor of this library returns itself.
    virtual iBufferInputStream* getBufferInputStreamPtr(tStatus2& status) = 0;
};

} // namespace nTARN100
