// Writes sample records into a circular generation buffer.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"
#include "fell/iReadable.h"
#include "tarn/streams/tWriteLocation.h"
#include "tarn/export.h"

namespace nTARN100 {

class TARN_EXPORT iBufferOutputStream : public virtual ::nBECK100::tObject
{
    NBECK_IDENTITY(iBufferOutputStream, ::nBECK100::tObject)
    NBECK_BROKER_CLASS(iBufferOutputStream)

public:
    ~iBufferOutputStream() override;
    // Copies count records from source into the buffer, starting at the location given by
    // reference and offset; waits at most timeoutMs for room. Returns the records accepted.
    virtual u32 writeSamples(u32 writerID, u32 count, tWriteLocation::tReference reference,
                             i32 offset, u32 timeoutMs, ::nFELL100::iReadable<u8>* source,
                             tStatus2& status) = 0;
    virtual u64 getSampleNumber(u32 writerID, tWriteLocation::tReference reference, i32 offset,
                                tStatus2& status) = 0;
    // The room, in records.
    virtual u32 getAvailableSamples(u32 writerID, tWriteLocation::tReference reference,
                                    i32 offset, tStatus2& status) = 0;
    virtual u64 getGeneratedSampleCount(u32 writerID, tStatus2& status) = 0;
};

} // namespace nTARN100
