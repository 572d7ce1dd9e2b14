// The sample-number operation of the controllers over generic input streams.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

// iInputStreamTransferController::getCurrentSampleNumber reaches a controller through this
// identity. The controller class over generic input streams names it as its first base, so that
// the operation is the first of that class's own ones and the buffered controllers, which derive
// from it, inherit the identity; an object without it is not such a controller (-89000).
class TARN_EXPORT iInputStreamControllerSampleNumber
{
    NBECK_IDENTITY_ROOT(iInputStreamControllerSampleNumber)

public:
    virtual ~iInputStreamControllerSampleNumber();
    // The number of the next sample that the controller reads; never waits. 0 when the status
    // holds an error on entry. The generic input controller implements it (the sum of its reads'
    // results since the last reset), the buffered one as its stream's current sample number.
    virtual u64 getCurrentSampleNumber(tStatus2& status) = 0;
};

} // namespace nTARN100
