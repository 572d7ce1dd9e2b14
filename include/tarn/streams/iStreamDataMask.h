// Selects which records of a buffer take part in the next conversion.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

// A pure interface without class identity: a base of the scaler interface and of the scaling
// strategy.
class TARN_EXPORT iStreamDataMask
{
public:
    virtual ~iStreamDataMask();
    virtual u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize, tStatus2& status) = 0;
};

} // namespace nTARN100
