// Scales volts to the simulated output device's raw records, one channel per scaler: an output
// format-changing linear scaler per channel rounds v * M + B and stores it at the channel's byte
// offset, M and B the inverse of tVoltsScalingStrategy's line (full scale of the raw type at the
// range, unsigned types centred on half their range).
#pragma once

#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalingStrategy.h"
#include "tarn/streams/tDataType.h"

#include <vector>

class tVoltsOutputScalingStrategy : public nTARN100::tScalingStrategy
{
public:
    // Fails (in status) for a raw type the format-changing scalers do not write (u8 .. i32 only).
    tVoltsOutputScalingStrategy(nTARN100::tDataType rawType, u32 channelCount, f64 range,
                                tStatus2& status);
    ~tVoltsOutputScalingStrategy() override;

    // Where scaleSamples takes its volts from (only read): channelCount f64 per record, record by
    // record.
    void setSource(f64* source) noexcept { _source = source; }

    // Writes sampleCount records into rawBuffers[0] (stride rawStrides[0]) from the source.
    void scaleSamples(u32 requestedCount, u32 alreadyTransferred, u32 sampleCount,
                      const std::vector<void*>& rawBuffers, const std::vector<u32>& rawStrides,
                      tStatus2& status) noexcept override;

private:
    std::vector<nTARN100::tScaler> _scalers;
    std::vector<u32> _channelIDs;
    f64* _source = nullptr;
};
