// Output leaf: doubles are rounded half away from zero and their low bits stored as raw samples;
// integers are shifted and stored.
#pragma once

#include "tarn/scaling/tAnalogRawBufferScaler.h"

namespace nTARN100 {

template <typename T>
class TARN_EXPORT tOutputFormatChangingScaler : public tAnalogRawBufferScaler<T>
{
    NBECK_IDENTITY(tOutputFormatChangingScaler, tAnalogRawBufferScaler<T>)
    NBECK_CONCRETE_BROKER_CLASS(tOutputFormatChangingScaler)

public:
    using tScaledDataFormat = iScaler::tScaledDataFormat;

    tOutputFormatChangingScaler() noexcept = default;
    ~tOutputFormatChangingScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
};

extern template class tOutputFormatChangingScaler<u8>;
extern template class tOutputFormatChangingScaler<i8>;
extern template class tOutputFormatChangingScaler<u16>;
extern template class tOutputFormatChangingScaler<i16>;
extern template class tOutputFormatChangingScaler<u32>;
extern template class tOutputFormatChangingScaler<i32>;

} // namespace nTARN100
