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
// The transfer strategy primitives' input controllers implement it. Without streams (before the
// task's resources are linked), or with a null strategy or destination, a read delivers nothing
// and reports kStatusInvalidParameter (-50001). The supervisor owns the view; the caller never
// deletes it. Both reads return the samples delivered, also when they report an error, and deliver
// nothing when the status holds an error on entry. Their errors are the stream's read errors
// (kStatusReadTimedOut when the time-out expired first, kStatusReadOverwritten,
// kStatusReadBeyondFinishedAcquisition, ...), kStatusCancelled
// (-88710) after a cancel, and for readScaledSamples those that the strategy's scalers report.
class TARN_EXPORT iInputTransferStrategy
{
    NBECK_IDENTITY_ROOT(iInputTransferStrategy)

public:
    virtual ~iInputTransferStrategy();
    // Reads count samples and has strategy convert them (setMask when the controller passes
    // record masks, then scaleSamples for each piece; endScaling is the caller's to call); the
    // strategy stays the caller's. Returns the samples delivered.
    virtual u32 readScaledSamples(u32 count, iScalingStrategy* strategy,
                                  iStreamAttributes* attributes, tStatus2& status) = 0;
    // Copies count raw sample records to destination (the caller's, count records of every stream
    // long: over several streams, stream i's records start at the sum of the earlier streams'
    // record size × count); returns the samples delivered.
    virtual u32 readRawSamples(u32 count, u8* destination, iStreamAttributes* attributes,
                               tStatus2& status) = 0;
};

} // namespace nTARN100
