// The client's view of a controller's writes: N samples of every stream, scaled or raw.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

class iScalingStrategy;

// Control 257 of an output transfer strategy supervisor gives this view. Counts are samples;
// once the streams run, writes wait for room at most the controller's time-out.
//
// The transfer strategy primitives' output controllers implement it. Without streams, or with a
// null strategy or source, a write moves nothing and reports kStatusInvalidParameter (-50001).
// The supervisor owns the view; the caller never deletes it. Both writes return the samples
// written, also when they report an error, and write nothing when the status holds an error on
// entry. Their errors are the stream's write errors (kStatusWriteNoRoomRunning when the time-out
// expired first, kStatusWriteUnderflow, ...), kStatusCancelled (-88710) after a cancel, and for
// writeScaledSamples those that the strategy's scalers report (kStatusValueOutsideLimits, ...).
class TARN_EXPORT iOutputTransferStrategy
{
    NBECK_IDENTITY_ROOT(iOutputTransferStrategy)

public:
    virtual ~iOutputTransferStrategy();
    // Has strategy convert count samples into raw records and writes them; the strategy stays
    // the caller's. Returns the samples written.
    virtual u32 writeScaledSamples(u32 count, iScalingStrategy* strategy, tStatus2& status) = 0;
    // Writes count raw sample records from source (the caller's, only read during the call; laid
    // out as iInputTransferStrategy::readRawSamples reads them); returns the samples written.
    virtual u32 writeRawSamples(u32 count, const u8* source, tStatus2& status) = 0;
};

} // namespace nTARN100
