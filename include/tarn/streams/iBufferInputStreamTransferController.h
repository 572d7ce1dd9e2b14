// The client's view of a controller that reads from buffered input streams: where reads start.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iInputStreamTransferController.h"
#include "tarn/streams/tReadLocation.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Reads start at the read location (reference and offset in samples; by default the current read
// position and 0), with the meanings of iBufferInputStream's locations. The buffered input
// controller of the transfer strategy primitives implements it; see iTransferController. None of
// the operations waits; each does nothing (and returns 0) when the status holds an error on entry.
class TARN_EXPORT iBufferInputStreamTransferController
    : public virtual iInputStreamTransferController
{
    NBECK_IDENTITY(iBufferInputStreamTransferController, iInputStreamTransferController)

public:
    ~iBufferInputStreamTransferController() override;
    // Both setters take effect from the next read.
    virtual void setReadLocation(tReadLocation::tReference reference, tStatus2& status) = 0;
    virtual tReadLocation::tReference getReadLocation(tStatus2& status) = 0;
    virtual void setReadLocationOffset(i32 offset, tStatus2& status) = 0;
    virtual i32 getReadLocationOffset(tStatus2& status) = 0;
    // The number of the sample that the next read starts at.
    virtual u64 getCurrentSampleNumber(tStatus2& status) = 0;
    // Samples that the device has acquired since the start.
    virtual u64 getAcquiredSampleCount(tStatus2& status) = 0;
};

} // namespace nTARN100
