// The client's view of a controller's writes: N samples of every stream, scaled or raw.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

class iScalingStrategy;

// Control 257 of an output transfer strategy supervisor gives this view. Counts are samples;
// once the streams run, writes wait for room at most the controller's time-out.
class TARN_EXPORT iOutputTransferStrategy
{
    NBECK_IDENTITY_ROOT(iOutputTransferStrategy)

public:
    virtual ~iOutputTransferStrategy();
    // Has strategy convert count samples into raw records and writes them; returns the samples
    // written.
    virtual u32 writeScaledSamples(u32 count, iScalingStrategy* strategy, tStatus2& status) = 0;
    // Writes count raw sample records from source; returns the samples written.
    virtual u32 writeRawSamples(u32 count, const u8* source, tStatus2& status) = 0;
};

} // namespace nTARN100
