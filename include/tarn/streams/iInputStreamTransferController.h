// The client's view of a controller that reads from input streams.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iTransferController.h"
#include "wold/base/types.h"

namespace nTARN100 {

class TARN_EXPORT iInputStreamTransferController : public virtual iTransferController
{
    NBECK_IDENTITY(iInputStreamTransferController, iTransferController)

public:
    ~iInputStreamTransferController() override;
    // Samples that can be read now without waiting.
    virtual u32 getAvailableSamples(tStatus2& status) = 0;

    // The controller's current sample number. Returns 0 when the status holds an error, and 0
    // with -89000 when this object is not a controller over input streams of this library.
    u64 getCurrentSampleNumber(tStatus2& status) noexcept;
};

} // namespace nTARN100
