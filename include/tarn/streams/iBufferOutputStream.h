// Writes sample records into a circular generation buffer.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "fell/iReadable.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/tWriteLocation.h"

namespace nTARN100 {

// The client's view of a buffered output stream: the counterpart of iBufferInputStream for
// generation. The buffered output stream supervisor implements it (getBufferOutputStreamPtr).
//
// Counts are sample records; sample numbers count from 0, the first sample generated after the
// start. An operation does nothing and returns 0 when the status holds an error on entry, and
// returns 0 with its error. writerID names the writer where a stream has several. The location is
// a reference (tWriteLocation) and an offset in samples.
class TARN_EXPORT iBufferOutputStream : public virtual ::nBECK100::tObject
{
    NBECK_IDENTITY(iBufferOutputStream, ::nBECK100::tObject)
    NBECK_BROKER_CLASS(iBufferOutputStream)

public:
    ~iBufferOutputStream() override;
    // Copies count records from source into the buffer, starting at the location given by
    // reference and offset, and moves the write position past them. Returns the records
    // accepted, also when it reports an error. While the stream runs it waits for room at most
    // timeoutMs milliseconds (0xFFFFFFFF: no limit); before the start it never waits. A cancel
    // ends the wait with kStatusCancelled (-88710).
    //
    // Errors: kStatusWriteNoRoomRunning (-200292) when the time-out expired first;
    // kStatusWriteNoRoomBeforeStart (-200293) when the records do not fit before the start;
    // kStatusWriteBeforeFirstSample (-200287) for a location before sample 0;
    // kStatusWriteUnderflow (-200289) when the device has already generated past the location:
    // without regeneration a write that starts before what the device has taken writes nothing
    // and moves nothing, and records copied while the device overtook the write still count;
    // with regeneration the warning kStatusReaderAhead (50411) instead, the records placed.
    // Either carries, beside the location, the samples the device generated without this
    // write's data (kEntryStaleSamples: from where the write was placed up to the first sample
    // the device has not taken), that first sample (kEntryOnTimeSample, from which written data
    // is on time again) and the write position at the time (kEntryLossWritePosition);
    // kStatusWriteGenerationFinished (-200288) when generation ended first;
    // kStatusWriteOnlyBeforeStart (-200295) for a write after the start to a stream that takes
    // data only before it; kStatusInvalidParameter (-50001) for a null source, a reference other
    // than the two defined, an offset whose bytes do not fit, or a stream without a buffer; the
    // partner's own error status when it failed. source is the caller's and is only read during
    // the call.
    virtual u32 writeSamples(u32 writerID, u32 count, tWriteLocation::tReference reference,
                             i32 offset, u32 timeoutMs, ::nFELL100::iReadable<u8>* source,
                             tStatus2& status) = 0;
    // The number of the sample at the location; moves nothing and never waits (-50001 for a
    // reference other than the two defined).
    virtual u64 getSampleNumber(u32 writerID, tWriteLocation::tReference reference, i32 offset,
                                tStatus2& status) = 0;
    // The room, in records, that a write at the location could fill now without waiting.
    virtual u32 getAvailableSamples(u32 writerID, tWriteLocation::tReference reference, i32 offset,
                                    tStatus2& status) = 0;
    // The records the device has generated since the start: a linked sample counter's answer,
    // else the count frozen at the last stop, else the device's read position; never waits.
    virtual u64 getGeneratedSampleCount(u32 writerID, tStatus2& status) = 0;
    // The bytes of one sample record, as deployed; never waits and reports nothing.
    virtual u32 getSampleSizeInBytes(tStatus2& status) = 0;
};

} // namespace nTARN100
