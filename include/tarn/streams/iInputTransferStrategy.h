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
//
// No class of this library implements it yet; this states what an implementation provides. The
// supervisor owns the view; the caller never deletes it. Both reads return the samples delivered,
// also when they report an error, and deliver nothing when the status holds an error on entry.
// Their errors are the stream's read errors (kStatusReadTimedOut when the time-out expired
// first, kStatusReadOverwritten, kStatusReadBeyondFinishedAcquisition, ...), kStatusCancelled
// (-88710) after a cancel, and for readScaledSamples those that the strategy's scalers report.
class TARN_EXPORT iInputTransferStrategy
{
    NBECK_IDENTITY_ROOT(iInputTransferStrategy)

public:
    virtual ~iInputTransferStrategy();
    // Reads count samples and has strategy convert them (setMask, then scaleSamples for each
    // piece, then endScaling); the strategy stays the caller's. Returns the samples delivered.
    virtual u32 readScaledSamples(u32 count, iScalingStrategy* strategy,
                                  iStreamAttributes* attributes, tStatus2& status) = 0;
    // Copies count raw sample records to destination (the caller's, count records long); returns
    // the samples delivered.
    virtual u32 readRawSamples(u32 count, u8* destination, iStreamAttributes* attributes,
                               tStatus2& status) = 0;
};

} // namespace nTARN100
