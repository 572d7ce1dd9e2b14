// The client's view of a controller's reads: N samples of every stream, scaled or raw.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

class iScalingStrategy;
class iStreamAttributes;

// Control 257 of an input transfer strategy supervisor gives this view. Counts are samples; the
// reads wait at most the controller's time-out. attributes (may be null) receive the time of the
// first sample and the sample period.
class TARN_EXPORT iInputTransferStrategy
{
    NBECK_IDENTITY_ROOT(iInputTransferStrategy)

public:
    virtual ~iInputTransferStrategy();
    // Reads count samples and has strategy convert them; returns the samples delivered.
    virtual u32 readScaledSamples(u32 count, iScalingStrategy* strategy,
                                  iStreamAttributes* attributes, tStatus2& status) = 0;
    // Copies count raw sample records to destination; returns the samples delivered.
    virtual u32 readRawSamples(u32 count, u8* destination, iStreamAttributes* attributes,
                               tStatus2& status) = 0;
};

} // namespace nTARN100
