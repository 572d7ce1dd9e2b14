// The client's view of a transfer controller: the time-out of its transfers.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Controllers are obtained from a transfer strategy supervisor (control 256 gives this view) and
// hand out their other views through ___CPPKRLDynamicCast. The time-out bounds each transfer as a
// whole, in seconds; +infinity waits without bound.
class TARN_EXPORT iTransferController
{
    NBECK_IDENTITY_ROOT(iTransferController)

public:
    virtual ~iTransferController();
    virtual f64 getTimeout(tStatus2& status) = 0;
    virtual void setTimeout(f64 seconds, tStatus2& status) = 0;
};

} // namespace nTARN100
