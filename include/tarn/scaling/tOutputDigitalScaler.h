// Writes the lines of a digital channel from port bytes or line bytes into raw sample records.
#pragma once

#include "tarn/scaling/tDigitalRawBufferScaler.h"

namespace nTARN100 {

// Only sets bits: a line written as 0 leaves its raw bit as it was, so the records are expected
// to be cleared beforehand (several channels may share one port byte). kScaledPortU8: the value,
// inverted when inversion is on and masked to the lines, is ORed into the first port's byte;
// -200565 (usage 198: the number of ports) with two or more ports. kScaledPortsU32: byte j of each
// value into port j likewise; -200566 with five or more ports. Records that hold nothing but this
// channel's ports are copied whole. kScaledLineBytes: byte j of each value sets line j; a byte
// other than 0 or 1 raises -200562 (usage 195: the value, 197: the allowed values 0 and 1), is not
// written, and scaling goes on with the next line. Other formats do nothing.
class TARN_EXPORT tOutputDigitalScaler : public tDigitalRawBufferScaler
{
    NBECK_IDENTITY(tOutputDigitalScaler, tDigitalRawBufferScaler)
    NBECK_CONCRETE_BROKER_CLASS(tOutputDigitalScaler)

public:
    tOutputDigitalScaler() noexcept = default;
    ~tOutputDigitalScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
};

} // namespace nTARN100
