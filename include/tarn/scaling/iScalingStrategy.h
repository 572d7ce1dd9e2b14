// The client's conversion of the raw sample records of a transfer into its scaled data (or back),
// channel by channel, each through its own scaler.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/scaling/iScaler.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/streams/iStreamDataMask.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

// Called by one transfer at a time on the transfer's thread; takes no locks of its own. None of
// its operations waits. tScalingStrategy is the library's base implementation (lists, checks and
// masks); a client derives from it and writes scaleSamples. The strategy keeps pointers to the
// caller's lists, not copies, and owns none of the scalers: the handles in the caller's list hold
// the references. Every operation does nothing when the status holds an error on entry.
class TARN_EXPORT iScalingStrategy : public iStreamDataMask
{
public:
    ~iScalingStrategy() override;

    // The scaled format every channel is converted to or from; fixed when the strategy is made.
    virtual iScaler::tScaledDataFormat getScaledDataFormat(tStatus2& status) = 0;
    // For each channel of the scaled data, in order, the index of its scaler in the scaler list.
    // The base keeps the list even when it reports kStatusChannelCountMismatch (-200464) for a
    // count other than the one the derived strategy expects.
    virtual void setChannelIDVtr(const std::vector<u32>& channelIDs, tStatus2& status) = 0;
    // The scalers; installed anew before every transfer, after the channel list. The base
    // reports kStatusChannelNamesNoScaler (-200569) for a channel whose ID names no scaler, and
    // kStatusScalerWidthMismatch (-200463) for a scaler whose scaled width differs from what the
    // derived strategy expects or exceeds its limit; it refuses the list only when the number of
    // expected widths differs from the number of channels (-200464).
    virtual void setScalerVtr(const std::vector<tScaler>& scalers, tStatus2& status) = 0;
    // Converts sampleCount records. Entry b of rawBuffers and rawStrides is buffer index b: the
    // first record to convert and the bytes per record, as in iScaler::scale with firstSample 0.
    // requestedCount and alreadyTransferred describe the whole transfer this call is a part of.
    // Written by the derived strategy; it reports what the channels' scalers report (see
    // iScaler::scale). The raw buffers are the transfer's, valid only during the call.
    virtual void scaleSamples(u32 requestedCount, u32 alreadyTransferred, u32 sampleCount,
                              const std::vector<void*>& rawBuffers,
                              const std::vector<u32>& rawStrides, tStatus2& status) = 0;
    // Told after every transfer: the transfer's requested count and the samples transferred. The
    // base does nothing.
    virtual void endScaling(u32 requestedCount, u32 transferred, tStatus2& status) = 0;
    // ORs the bits of buffer bufferIndex that the channels occupy into recordMask (one record
    // long); nonzero when any channel has data in that buffer.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize, tStatus2& status) override = 0;
};

} // namespace nTARN100
