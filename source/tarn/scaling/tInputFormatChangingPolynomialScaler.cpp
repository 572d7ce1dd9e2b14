// tInputFormatChangingPolynomialScaler for the six raw types.
#include "tarn/scaling/tInputFormatChangingPolynomialScaler.h"

#include "scaling/tRawSampleKernels.h"
#include "scaling/tScalerSupport.h"

namespace nTARN100 {

template <typename T>
const u32 tInputFormatChangingPolynomialScaler<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation tInputFormatChangingPolynomialScaler<T>::___myClassImplementation;

template <typename T>
tInputFormatChangingPolynomialScaler<T>::~tInputFormatChangingPolynomialScaler() = default;

template <typename T>
void tInputFormatChangingPolynomialScaler<T>::scale(void* scaledData, u32 scaledStride,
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
        tRawSampleKernels<T>::toF64Polynomial(raw, rawStride, scaled, scaledStride, sampleCount,
                                              _coefficients.data(),
                                              static_cast<u32>(_coefficients.size()));
    else
        this->convertRawToInteger(scaledData, raw, scaledStride, rawStride, sampleCount, format,
                                  status);
}

template <typename T>
void tInputFormatChangingPolynomialScaler<T>::writeExternal(::nBECK100::iObjectWriter& writer,
                                                            i32& status) const
{
    tAnalogRawBufferScaler<T>::writeExternal(writer, status);
    tScalerSupport::writeCoefficients(writer, _coefficients, status);
}

template <typename T>
void tInputFormatChangingPolynomialScaler<T>::readExternal(::nBECK100::iObjectReader& reader,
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

template class tInputFormatChangingPolynomialScaler<u8>;
template class tInputFormatChangingPolynomialScaler<i8>;
template class tInputFormatChangingPolynomialScaler<u16>;
template class tInputFormatChangingPolynomialScaler<i16>;
template class tInputFormatChangingPolynomialScaler<u32>;
template class tInputFormatChangingPolynomialScaler<i32>;

} // namespace nTARN100
