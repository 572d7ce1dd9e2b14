// An output stream written record by record from plain memory.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nTARN100 {

// An output stream that takes whole records from plain memory, without write locations. No class
// of this library implements it yet; this states what an implementation provides. An operation
// does nothing and returns 0 when the status holds an error on entry.
class TARN_EXPORT iOutputStream : public virtual ::nBECK100::tObject
{
    NBECK_IDENTITY(iOutputStream, ::nBECK100::tObject)
    NBECK_BROKER_CLASS(iOutputStream)

public:
    ~iOutputStream() override;
    // Copies up to count records from source (the caller's, only read during the call) and
    // returns the records accepted, also when it reports an error. While the stream runs it waits
    // for room at most timeoutMs milliseconds (0xFFFFFFFF: no limit); the write errors are those
    // of iBufferOutputStream::writeSamples (kStatusWriteNoRoomRunning, ...). recordMask (one
    // record long, may be null) marks the record bytes that source fills.
    virtual u32 writeSamples(u32 count, u32 timeoutMs, const u8* source, u8* recordMask,
                             tStatus2& status) = 0;
    // The room, in records, that a write could fill now without waiting; never waits.
    virtual u32 getAvailableSamples(tStatus2& status) = 0;
};

} // namespace nTARN100
