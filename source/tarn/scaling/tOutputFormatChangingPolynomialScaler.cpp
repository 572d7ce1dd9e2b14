// tOutputFormatChangingPolynomialScaler for the six raw types.
#include "tarn/scaling/tOutputFormatChangingPolynomialScaler.h"

#include "scaling/tRawSampleKernels.h"
#include "scaling/tScalerSupport.h"

namespace nTARN100 {

template <typename T>
const u32 tOutputFormatChangingPolynomialScaler<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation tOutputFormatChangingPolynomialScaler<T>::___myClassImplementation;

template <typename T>
tOutputFormatChangingPolynomialScaler<T>::~tOutputFormatChangingPolynomialScaler() = default;

template <typename T>
void tOutputFormatChangingPolynomialScaler<T>::scale(void* scaledData, u32 scaledStride,
                                                     void* rawBuffers[], const u32 rawStrides[],
                                                     u32 firstSample, u32 sampleCount,
                                                     tScaledDataFormat format,
                                                     tStatus2& status) noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return;
    u8* raw = this->_rawPointer(rawBuffers, rawStrides, firstSample);
    const u32 rawStride = rawStrides[this->_bufferIndex];
    u8* scaled = static_cast<u8*>(scaledData);
    if (format == iScaler::kScaledF64)
        tRawSampleKernels<T>::fromF64Polynomial(scaled, scaledStride, raw, rawStride, sampleCount,
                                                _coefficients.data(),
                                                static_cast<u32>(_coefficients.size()));
    else
        this->convertIntegerToRaw(scaledData, raw, scaledStride, rawStride, sampleCount, format,
                                  status);
}

template <typename T>
void tOutputFormatChangingPolynomialScaler<T>::writeExternal(::nBECK100::iObjectWriter& writer,
                                                             i32& status) const
{
    tAnalogRawBufferScaler<T>::writeExternal(writer, status);
    tScalerSupport::writeCoefficients(writer, _coefficients, status);
}

template <typename T>
void tOutputFormatChangingPolynomialScaler<T>::readExternal(::nBECK100::iObjectReader& reader,
                                                            i32& status)
{
    if (status < 0)
        return;
    const u32 bufferIndex = reader.readU32(status);
    const u32 byteOffset = reader.readU32(status);
    const u32 shift = reader.readU32(status);
    std::vector<f64> coefficients;
    tScalerSupport::readCoefficients(reader, coefficients, status);
    if (status < 0)
        return;
    this->_bufferIndex = bufferIndex;
    this->_byteOffset = byteOffset;
    this->_shift = shift;
    _coefficients.swap(coefficients);
}

template class tOutputFormatChangingPolynomialScaler<u8>;
template class tOutputFormatChangingPolynomialScaler<i8>;
template class tOutputFormatChangingPolynomialScaler<u16>;
template class tOutputFormatChangingPolynomialScaler<i16>;
template class tOutputFormatChangingPolynomialScaler<u32>;
template class tOutputFormatChangingPolynomialScaler<i32>;

} // namespace nTARN100
