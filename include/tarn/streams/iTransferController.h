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
//
// The transfer strategy primitives' controllers implement it (over generic and over buffered
// streams). A finite time-out is kept in milliseconds, saturated: a negative one is 0, one at or
// beyond 0xFFFFFFFE ms (and NaN) is 0xFFFFFFFE. The supervisor owns the controller: the
// view stays valid until the supervisor is destroyed and is never deleted by the caller. An
// operation does nothing (and returns 0) when the status holds an error on entry; none of them
// waits.
class TARN_EXPORT iTransferController
{
    NBECK_IDENTITY_ROOT(iTransferController)

public:
    virtual ~iTransferController();
    // The time-out in force for the next transfers, in seconds.
    virtual f64 getTimeout(tStatus2& status) = 0;
    // Takes effect from the next transfer.
    virtual void setTimeout(f64 seconds, tStatus2& status) = 0;
};

} // namespace nTARN100
