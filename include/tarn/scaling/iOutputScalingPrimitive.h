// The client's view of an output scaling primitive: writes through a transfer controller under
// the task's runtime lock, scaled with the primitive's own scalers.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

class iOutputTransferStrategy;
class iScalingStrategy;

// Control 256 (kScalingPrimitiveControlGetPrimitive) of the output scaling primitive supervisor
// gives the address of this view; the supervisor owns the primitive, the caller never deletes it.
// transfer is the controller's write view (control 257 of a transfer strategy supervisor).
//
// Each operation runs entirely under the runtime facade's lock, so that transfers through one
// primitive never overlap. Both return the samples written, and 0 with nothing touched when the
// status holds an error on entry, when transfer (or strategy) is null (kStatusInvalidParameter
// naming the argument), or when the lock is not granted (kStatusRuntimeRefusedEntry, also before
// the supervisor was initialized). A status from leaving the lock is merged into the status.
class TARN_EXPORT iOutputScalingPrimitive
{
public:
    virtual ~iOutputScalingPrimitive();
    // transfer->writeRawSamples(count, source) under the lock.
    virtual u32 lockedTransfer(u32 count, iOutputTransferStrategy* transfer, const u8* source,
                               tStatus2& status) = 0;
    // Under the lock: installs the primitive's scaler list into strategy (setScalerVtr), writes
    // with transfer->writeScaledSamples(count, strategy) giving n, then tells the strategy
    // endScaling(count, n). Returns n.
    virtual u32 scaledTransfer(u32 count, iOutputTransferStrategy* transfer,
                               iScalingStrategy* strategy, tStatus2& status) = 0;
};

} // namespace nTARN100
