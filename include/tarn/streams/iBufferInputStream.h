// Reads sample records out of a circular acquisition buffer.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "fell/iWriteable.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/tReadLocation.h"

namespace nTARN100 {

class iStreamAttributes;

// The client's view of a buffered input stream. The user-mode input stream supervisor of this
// library (created by the framework by class name) implements it; a client gets it from the
// supervisor's iBufferInputStreamPrimitiveSupervisor view, and it lives as long as the supervisor.
//
// Common to every operation:
// - It does nothing and returns 0 when the status holds an error on entry.
// - It runs inside the runtime facade's lock and then the stream lock, so the operations of one
//   stream are serialised; a facade that refuses entry gives kStatusRuntimeRefusedEntry (-88702).
// - readerID is ignored.
// - Counts are sample records of the stream's sampleSizeInBytes; sample numbers count from 0, the
//   first sample of the latest start. The read position is 0 at every start.
// - The location is a reference and an offset in samples (negative ones allowed):
//   kReadFromFirstSample is sample 0; kReadFromCurrentReadPosition is where the last read ended;
//   kReadFromMostRecentSample is the writer's latest position; kReadFromReferenceTrigger and
//   kReadFromFirstPretriggerSample exist only for a finite acquisition with pretrigger samples
//   (otherwise kStatusReadNoReferenceTrigger, -200282) and become known once the writer has
//   finished. A reference outside these five, or an offset whose distance in bytes does not fit
//   in 32 signed bits, is refused with -50001 (invalid parameter).
// - Before the buffer is reserved (the task's build) and after it is released, readSamples
//   reports kStatusReadNoDataNotRunning (-200286) and the other operations return 0.
// - After requestCancel every operation reports kStatusCancelled (-88710) until the next arm.
// - Only readSamples ever waits; the other operations answer at once.
class TARN_EXPORT iBufferInputStream : public virtual ::nBECK100::tObject
{
    NBECK_IDENTITY(iBufferInputStream, ::nBECK100::tObject)
    NBECK_BROKER_CLASS(iBufferInputStream)

public:
    ~iBufferInputStream() override;
    // Copies count records, starting at the location, into destination (null: -50001) and moves
    // the read position past them. Returns the records delivered, also when it reports an error:
    // a read cut short keeps what it delivered.
    //
    // Waiting: only while the stream runs (from start to stop) does it wait, for the writer to
    // reach the location and then for the records, all of it bounded by one time-out of timeoutMs
    // milliseconds (0xFFFFFFFF: no limit). Before the first start and after a stop it never
    // waits: it delivers what the buffer holds and reports the rest at once. A cancel ends the
    // wait at once (kStatusCancelled, -88710).
    //
    // Errors: kStatusReadTimedOut (-200284) when the time-out expired first;
    // kStatusReadNoDataNotRunning (-200286) when the data is not there and the stream does not
    // run; kStatusReadReferenceUnknown (-200281) when a trigger reference did not become known in
    // time; kStatusReadBeyondFinishedAcquisition (-200278) when the writer finished before the
    // records existed; kStatusReadBeforeFirstSample (-200277) for a location before sample 0;
    // kStatusReadOverwritten (-200279) when the writer overwrote records before they were read
    // (possible only when the settings let it overwrite unread data); the writer's own error
    // status when it failed. Beside the location, an overwritten read's status carries the
    // samples lost (kEntryLostSamples: from the first sample asked for up to the oldest still in
    // the buffer), that oldest one (kEntryFirstValidSample, where a reader picks up again) and
    // the writer's position at the time (kEntryLossWritePosition), all three from one look at
    // the writer's record.
    //
    // attributes (may be null; not kept) receive T0, the absolute time of the first record
    // delivered, and DT, the sample period, whatever the read reports. T0 comes from the wall
    // clock at the first read with attributes after a start, less DT times the samples acquired
    // by then.
    virtual u32 readSamples(u32 readerID, u32 count, tReadLocation::tReference reference,
                            i32 offset, u32 timeoutMs, ::nFELL100::iWriteable<u8>* destination,
                            iStreamAttributes* attributes, tStatus2& status) = 0;
    // The number of the sample at the location; moves nothing. Errors (and 0):
    // kStatusReadReferenceUnknown (-200281) when the location is not known yet (no data at a
    // trigger reference), kStatusReadBeforeFirstSample (-200277), kStatusReadNoReferenceTrigger
    // (-200282), -50001, or the writer's own error status when it failed.
    virtual u64 getSampleNumber(u32 readerID, tReadLocation::tReference reference, i32 offset,
                                tStatus2& status) = 0;
    // The records that a read from the location could deliver now without waiting; 0 without an
    // error when they were overwritten. Errors (and 0): kStatusReadBeforeFirstSample (-200277),
    // kStatusReadNoReferenceTrigger (-200282), -50001, or, at a trigger reference, the writer's
    // own error status when it failed.
    virtual u32 getAvailableSamples(u32 readerID, tReadLocation::tReference reference, i32 offset,
                                    tStatus2& status) = 0;
    // The records the writer has published since the latest start. A writer that failed gives
    // kStatusPartnerFailed (-223800) with the writer's own status embedded (and 0); one that
    // finished is no error.
    virtual u64 getAcquiredSampleCount(tStatus2& status) = 0;
    // The bytes of one sample record, as deployed; never waits and reports nothing.
    virtual u32 getSampleSizeInBytes(tStatus2& status) = 0;
};

} // namespace nTARN100
