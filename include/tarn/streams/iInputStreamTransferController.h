// The client's view of a controller that reads from input streams.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iTransferController.h"
#include "wold/base/types.h"

namespace nTARN100 {

// The view of a controller over input streams (see iTransferController for who owns it and what
// is implemented).
class TARN_EXPORT iInputStreamTransferController : public virtual iTransferController
{
    NBECK_IDENTITY(iInputStreamTransferController, iTransferController)

public:
    ~iInputStreamTransferController() override;
    // Samples that can be read now without waiting; never waits.
    virtual u32 getAvailableSamples(tStatus2& status) = 0;

    // The controller's current sample number: the number of the next sample it reads. Implemented
    // here, for every controller: it reaches the controller's iInputStreamControllerSampleNumber
    // view through the class identity and asks it. Returns 0 when the status holds an error on
    // entry, and 0 with kStatusWrongClass (-89000) when this object is not a controller over
    // input streams of this library. Never waits.
    u64 getCurrentSampleNumber(tStatus2& status) noexcept;
};

} // namespace nTARN100
