// Input leaf with a polynomial fused in: raw x becomes the polynomial's value as a double.
#pragma once

#include "tarn/scaling/tAnalogRawBufferScaler.h"

#include <vector>

namespace nTARN100 {

template <typename T>
class TARN_EXPORT tInputFormatChangingPolynomialScaler : public tAnalogRawBufferScaler<T>
{
    NBECK_IDENTITY(tInputFormatChangingPolynomialScaler, tAnalogRawBufferScaler<T>)
    NBECK_CONCRETE_BROKER_CLASS(tInputFormatChangingPolynomialScaler)

public:
    using tScaledDataFormat = iScaler::tScaledDataFormat;

    tInputFormatChangingPolynomialScaler() noexcept = default;
    ~tInputFormatChangingPolynomialScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;

    // U32 bufferIndex, U32 byteOffset, U32 shift, U32 n, n × F64 (c0 first).
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    const std::vector<f64>& getCoefficients() const noexcept { return _coefficients; }

private:
    std::vector<f64> _coefficients; // c0 first

    friend class tScalerConfiguration;
    friend class tScalerFactory;
};

extern template class tInputFormatChangingPolynomialScaler<u8>;
extern template class tInputFormatChangingPolynomialScaler<i8>;
extern template class tInputFormatChangingPolynomialScaler<u16>;
extern template class tInputFormatChangingPolynomialScaler<i16>;
extern template class tInputFormatChangingPolynomialScaler<u32>;
extern template class tInputFormatChangingPolynomialScaler<i32>;

} // namespace nTARN100
