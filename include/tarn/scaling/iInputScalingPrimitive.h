// The client's view of an input scaling primitive: reads through a transfer controller under the
// task's runtime lock, scaled with the primitive's own scalers.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

class iInputTransferStrategy;
class iScalingStrategy;
class iStreamAttributes;

// Control 256 (kScalingPrimitiveControlGetPrimitive) of the input scaling primitive supervisor
// gives the address of this view; the supervisor owns the primitive, the caller never deletes it.
// transfer is the controller's read view (control 257 of a transfer strategy supervisor).
//
// Each operation runs entirely under the runtime facade's lock, so that transfers through one
// primitive never overlap. Both return the samples delivered, and 0 with nothing touched when
// the status holds an error on entry, when transfer (or strategy) is null (kStatusInvalidParameter
// naming the argument), or when the lock is not granted (kStatusRuntimeRefusedEntry, also before
// the supervisor was initialized). A status from leaving the lock is merged into the status.
class TARN_EXPORT iInputScalingPrimitive
{
public:
    virtual ~iInputScalingPrimitive();
    // transfer->readRawSamples(count, destination, attributes) under the lock.
    virtual u32 lockedTransfer(u32 count, iInputTransferStrategy* transfer, u8* destination,
                               iStreamAttributes* attributes, tStatus2& status) = 0;
    // Under the lock: installs the primitive's scaler list into strategy (setScalerVtr; the
    // strategy keeps a pointer to the primitive's list, valid while the supervisor lives), reads
    // with transfer->readScaledSamples(count, strategy, attributes) giving n, then tells the
    // strategy endScaling(count, n). Returns n.
    virtual u32 scaledTransfer(u32 count, iInputTransferStrategy* transfer,
                               iScalingStrategy* strategy, iStreamAttributes* attributes,
                               tStatus2& status) = 0;
};

} // namespace nTARN100
