// Reads sample records out of a circular acquisition buffer.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"
#include "fell/iWriteable.h"
#include "tarn/streams/tReadLocation.h"
#include "tarn/export.h"

namespace nTARN100 {

class iStreamAttributes;

class TARN_EXPORT iBufferInputStream : public virtual ::nBECK100::tObject
{
    NBECK_IDENTITY(iBufferInputStream, ::nBECK100::tObject)
    NBECK_BROKER_CLASS(iBufferInputStream)

public:
    ~iBufferInputStream() override;
    // Copies count records, starting at the location given by reference and offset, into
    // destination; waits at most timeoutMs (0xFFFFFFFF: no limit). Returns the records delivered.
    virtual u32 readSamples(u32 readerID, u32 count, tReadLocation::tReference reference,
                            i32 offset, u32 timeoutMs, ::nFELL100::iWriteable<u8>* destination,
                            iStreamAttributes* attributes, tStatus2& status) = 0;
    virtual u64 getSampleNumber(u32 readerID, tReadLocation::tReference reference, i32 offset,
                                tStatus2& status) = 0;
    virtual u32 getAvailableSamples(u32 readerID, tReadLocation::tReference reference, i32 offset,
                                    tStatus2& status) = 0;
    virtual u64 getAcquiredSampleCount(tStatus2& status) = 0;
};

} // namespace nTARN100
