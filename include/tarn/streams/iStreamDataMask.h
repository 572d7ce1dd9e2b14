// Selects which records of a buffer take part in the next conversion.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

// A pure interface without class identity: a base of the scaler interface and of the scaling
// strategy, which implement it. Before a transfer copies records, it asks which bytes of a record
// it needs: setMask sets in recordMask (recordMaskSize bytes, the caller's) the bits that the
// implementation's channels in buffer bufferIndex occupy (the whole sample for an analog channel,
// the line bits for a digital one), clears none, and returns nonzero when any of its channels lies
// in that buffer. It writes only inside the mask: an analog channel that does not fit it reports
// kStatusInvalidParameter (-50001), a digital one kStatusDigitalChannelOutsideRecord (-200568),
// and nothing is written. It never waits, keeps nothing, and does nothing (returning 0) when the
// status holds an error on entry. A computing scaler without the child it needs reports
// kStatusWrongClass (-89000); a strategy channel that names no scaler reports
// kStatusChannelNamesNoScaler (-200569).
class TARN_EXPORT iStreamDataMask
{
public:
    virtual ~iStreamDataMask();
    virtual u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize, tStatus2& status) = 0;
};

} // namespace nTARN100
