// The client's view of a controller that writes to output streams.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iTransferController.h"
#include "wold/base/types.h"

namespace nTARN100 {

// The view of a controller over output streams (see iTransferController for who owns it and
// what is implemented).
class TARN_EXPORT iOutputStreamTransferController : public virtual iTransferController
{
    NBECK_IDENTITY(iOutputStreamTransferController, iTransferController)

public:
    ~iOutputStreamTransferController() override;
    // Room, in samples, that can be written now without waiting; never waits.
    virtual u32 getAvailableSamples(tStatus2& status) = 0;

    // The controller's current sample number: the number of the next sample it writes.
    // Implemented here, for every controller: it reaches the controller's
    // iOutputStreamControllerSampleNumber view through the class identity and asks it. Returns 0
    // when the status holds an error on entry, and 0 with kStatusWrongClass (-89000) when this
    // object is not a controller over output streams of this library. Never waits.
    u64 getCurrentSampleNumber(tStatus2& status) noexcept;
};

} // namespace nTARN100
