// An input stream read record by record into plain memory.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nTARN100 {

class iStreamAttributes;

// An input stream that delivers whole records into plain memory, without read locations. No
// class of this library implements it yet; this states what an implementation provides. An
// operation does nothing and returns 0 when the status holds an error on entry.
class TARN_EXPORT iInputStream : public virtual ::nBECK100::tObject
{
    NBECK_IDENTITY(iInputStream, ::nBECK100::tObject)
    NBECK_BROKER_CLASS(iInputStream)

public:
    ~iInputStream() override;
    // Copies up to count records into destination (the caller's, count records long) and
    // returns the records delivered, also when it reports an error. Waits for them at most
    // timeoutMs milliseconds (0xFFFFFFFF: no limit) while the stream runs; the read errors are
    // those of iBufferInputStream::readSamples (kStatusReadTimedOut, kStatusReadOverwritten, ...).
    // recordMask (one record long, may be null) marks the record bytes the caller uses, as
    // iStreamDataMask::setMask builds it. attributes (may be null) receive T0 and DT.
    virtual u32 readSamples(u32 count, u32 timeoutMs, u8* destination, u8* recordMask,
                            iStreamAttributes* attributes, tStatus2& status) = 0;
    // The records a read could deliver now without waiting; never waits.
    virtual u32 getAvailableSamples(tStatus2& status) = 0;
};

} // namespace nTARN100
