// The client's view of a controller that writes to buffered output streams: where writes start.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iOutputStreamTransferController.h"
#include "tarn/streams/tWriteLocation.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Writes start at the write location (reference and offset in samples; by default the current
// write position and 0). The buffered output controller of the transfer strategy primitives
// implements it; see iTransferController. None of the operations waits; each does nothing (and
// returns 0) when the status holds an error on entry.
class TARN_EXPORT iBufferOutputStreamTransferController
    : public virtual iOutputStreamTransferController
{
    NBECK_IDENTITY(iBufferOutputStreamTransferController, iOutputStreamTransferController)

public:
    ~iBufferOutputStreamTransferController() override;
    // Both setters take effect from the next write.
    virtual void setWriteLocation(tWriteLocation::tReference reference, tStatus2& status) = 0;
    virtual tWriteLocation::tReference getWriteLocation(tStatus2& status) = 0;
    virtual void setWriteLocationOffset(i32 offset, tStatus2& status) = 0;
    virtual i32 getWriteLocationOffset(tStatus2& status) = 0;
    // The number of the sample that the next write starts at.
    virtual u64 getCurrentSampleNumber(tStatus2& status) = 0;
    // Samples that the device has generated since the start.
    virtual u64 getGeneratedSampleCount(tStatus2& status) = 0;
};

} // namespace nTARN100
