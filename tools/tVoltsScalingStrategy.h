// Scales the simulated device's raw records to volts, one channel per scaler: a format-changing
// linear scaler per channel reads its raw value at the channel's byte offset and maps the raw
// type's full scale to the range given (unsigned types are centred on half their range).
#pragma once

#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalingStrategy.h"
#include "tarn/streams/tDataType.h"

#include <vector>

class tVoltsScalingStrategy : public nTARN100::tScalingStrategy
{
public:
    // Fails (in status) for a raw type the format-changing scalers do not read (u8 .. i32 only).
    tVoltsScalingStrategy(nTARN100::tDataType rawType, u32 channelCount, f64 range,
                          tStatus2& status);
    ~tVoltsScalingStrategy() override;

    // Where scaleSamples puts its values: channelCount f64 per record, record by record.
    void setDestination(f64* destination) noexcept { _destination = destination; }

    void scaleSamples(u32 requestedCount, u32 alreadyTransferred, u32 sampleCount,
                      const std::vector<void*>& rawBuffers, const std::vector<u32>& rawStrides,
                      tStatus2& status) noexcept override;

    // The slope and offset that map the raw type's values to volts.
    static void lineFor(nTARN100::tDataType rawType, f64 range, f64& m, f64& b) noexcept;

private:
    std::vector<nTARN100::tScaler> _scalers;
    std::vector<u32> _channelIDs;
    f64* _destination = nullptr;
};
