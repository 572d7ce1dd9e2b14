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

// Called by one transfer at a time on the transfer's thread; takes no locks of its own.
class TARN_EXPORT iScalingStrategy : public iStreamDataMask
{
public:
    ~iScalingStrategy() override;

    virtual iScaler::tScaledDataFormat getScaledDataFormat(tStatus2& status) = 0;
    // For each channel of the scaled data, in order, the index of its scaler in the scaler list.
    virtual void setChannelIDVtr(const std::vector<u32>& channelIDs, tStatus2& status) = 0;
    // The scalers; installed anew before every transfer.
    virtual void setScalerVtr(const std::vector<tScaler>& scalers, tStatus2& status) = 0;
    // Converts sampleCount records. Entry b of rawBuffers and rawStrides is buffer index b: the
    // first record to convert and the bytes per record, as in iScaler::scale with firstSample 0.
    // requestedCount and alreadyTransferred describe the whole transfer this call is a part of.
    virtual void scaleSamples(u32 requestedCount, u32 alreadyTransferred, u32 sampleCount,
                              const std::vector<void*>& rawBuffers,
                              const std::vector<u32>& rawStrides, tStatus2& status) = 0;
    // Told after every transfer: the transfer's requested count and the samples transferred.
    virtual void endScaling(u32 requestedCount, u32 transferred, tStatus2& status) = 0;
    // ORs the bits of buffer bufferIndex that the channels occupy into recordMask (one record
    // long); nonzero when any channel has data in that buffer.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize, tStatus2& status) override = 0;
};

} // namespace nTARN100
