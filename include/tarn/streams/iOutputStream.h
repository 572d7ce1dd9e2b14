// An output stream written record by record from plain memory.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nTARN100 {

class TARN_EXPORT iOutputStream : public virtual ::nBECK100::tObject
{
    NBECK_IDENTITY(iOutputStream, ::nBECK100::tObject)
    NBECK_BROKER_CLASS(iOutputStream)

public:
    ~iOutputStream() override;
    virtual u32 writeSamples(u32 count, u32 timeoutMs, const u8* source, u8* recordMask,
                             tStatus2& status) = 0;
    virtual u32 getAvailableSamples(tStatus2& status) = 0;
};

} // namespace nTARN100
