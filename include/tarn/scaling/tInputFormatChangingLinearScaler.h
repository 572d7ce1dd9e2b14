// Input leaf with the straight line fused in: raw x becomes x·M + B as a double.
#pragma once

#include "tarn/scaling/tAnalogRawBufferScaler.h"

namespace nTARN100 {

template <typename T>
class TARN_EXPORT tInputFormatChangingLinearScaler : public tAnalogRawBufferScaler<T>
{
    NBECK_IDENTITY(tInputFormatChangingLinearScaler, tAnalogRawBufferScaler<T>)
    NBECK_CONCRETE_BROKER_CLASS(tInputFormatChangingLinearScaler)

public:
    using tScaledDataFormat = iScaler::tScaledDataFormat;

    tInputFormatChangingLinearScaler() noexcept = default;
    ~tInputFormatChangingLinearScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;

    // U32 bufferIndex, U32 byteOffset, U32 shift, F64 M, F64 B.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    f64 getM() const noexcept { return _m; }
    f64 getB() const noexcept { return _b; }

private:
    f64 _m = 0.0; // slope
    f64 _b = 0.0; // offset

    friend class tScalerConfiguration;
    friend class tScalerFactory;
};

extern template class tInputFormatChangingLinearScaler<u8>;
extern template class tInputFormatChangingLinearScaler<i8>;
extern template class tInputFormatChangingLinearScaler<u16>;
extern template class tInputFormatChangingLinearScaler<i16>;
extern template class tInputFormatChangingLinearScaler<u32>;
extern template class tInputFormatChangingLinearScaler<i32>;

} // namespace nTARN100
