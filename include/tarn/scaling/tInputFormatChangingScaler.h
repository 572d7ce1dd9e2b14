// Input leaf: raw samples become doubles of the same number, or shifted integers.
#pragma once

#include "tarn/scaling/tAnalogRawBufferScaler.h"

namespace nTARN100 {

// T is the raw sample type. The class adds no fields and no persistence overrides of its own, so
// it is stored and read as its base does it, whereas the linear and polynomial leaves override
// both to append their coefficients.
template <typename T>
class TARN_EXPORT tInputFormatChangingScaler : public tAnalogRawBufferScaler<T>
{
    NBECK_IDENTITY(tInputFormatChangingScaler, tAnalogRawBufferScaler<T>)
    NBECK_CONCRETE_BROKER_CLASS(tInputFormatChangingScaler)

public:
    using tScaledDataFormat = iScaler::tScaledDataFormat;

    tInputFormatChangingScaler() noexcept = default;
    ~tInputFormatChangingScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
};

// These six raw types are instantiated elsewhere. Since scale is only declared here, another T
// needs its own explicit instantiation or it fails to link.
extern template class tInputFormatChangingScaler<u8>;
extern template class tInputFormatChangingScaler<i8>;
extern template class tInputFormatChangingScaler<u16>;
extern template class tInputFormatChangingScaler<i16>;
extern template class tInputFormatChangingScaler<u32>;
extern template class tInputFormatChangingScaler<i32>;

} // namespace nTARN100
