// An input stream read record by record into plain memory.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nTARN100 {

class iStreamAttributes;

class TARN_EXPORT iInputStream : public virtual ::nBECK100::tObject
{
    NBECK_IDENTITY(iInputStream, ::nBECK100::tObject)
    NBECK_BROKER_CLASS(iInputStream)

public:
    ~iInputStream() override;
    virtual u32 readSamples(u32 count, u32 timeoutMs, u8* destination, u8* recordMask,
                            iStreamAttributes* attributes, tStatus2& status) = 0;
    virtual u32 getAvailableSamples(tStatus2& status) = 0;
};

} // namespace nTARN100
