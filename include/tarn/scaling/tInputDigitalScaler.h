// Reads the lines of a digital channel from raw sample records into port bytes or line bytes.
#pragma once

#include "tarn/scaling/tDigitalRawBufferScaler.h"

namespace nTARN100 {

// kScaledPortU8: the first port's byte, inverted when inversion is on, masked to the lines;
// -200563 (usage 198: the number of ports) with two or more ports. kScaledPortsU32: byte j of each
// value is port j likewise, bytes beyond the ports are left as they were; -200564 with five or
// more ports. Records that hold nothing but this channel's ports are copied whole.
// kScaledLineBytes: byte j of each value is line j, 0 or 1. Other formats do nothing.
class TARN_EXPORT tInputDigitalScaler : public tDigitalRawBufferScaler
{
    NBECK_IDENTITY(tInputDigitalScaler, tDigitalRawBufferScaler)
    NBECK_CONCRETE_BROKER_CLASS(tInputDigitalScaler)

public:
    tInputDigitalScaler() noexcept = default;
    ~tInputDigitalScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
};

} // namespace nTARN100
