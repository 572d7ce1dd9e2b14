// Output leaf with a polynomial fused in: the polynomial's value of v is rounded and stored as a
// raw sample.
#pragma once

#include "tarn/scaling/tAnalogRawBufferScaler.h"

#include <vector>

namespace nTARN100 {

template <typename T>
class TARN_EXPORT tOutputFormatChangingPolynomialScaler : public tAnalogRawBufferScaler<T>
{
    NBECK_IDENTITY(tOutputFormatChangingPolynomialScaler, tAnalogRawBufferScaler<T>)
    NBECK_CONCRETE_BROKER_CLASS(tOutputFormatChangingPolynomialScaler)

public:
    using tScaledDataFormat = iScaler::tScaledDataFormat;

    tOutputFormatChangingPolynomialScaler() noexcept = default;
    ~tOutputFormatChangingPolynomialScaler() override;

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

extern template class tOutputFormatChangingPolynomialScaler<u8>;
extern template class tOutputFormatChangingPolynomialScaler<i8>;
extern template class tOutputFormatChangingPolynomialScaler<u16>;
extern template class tOutputFormatChangingPolynomialScaler<i16>;
extern template class tOutputFormatChangingPolynomialScaler<u32>;
extern template class tOutputFormatChangingPolynomialScaler<i32>;

} // namespace nTARN100
