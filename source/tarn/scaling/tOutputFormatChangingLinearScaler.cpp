// tOutputFormatChangingLinearScaler for the six raw types.
#include "tarn/scaling/tOutputFormatChangingLinearScaler.h"

#include "scaling/tRawSampleKernels.h"
#include "scaling/tScalerSupport.h"

namespace nTARN100 {

template <typename T>
const u32 tOutputFormatChangingLinearScaler<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation tOutputFormatChangingLinearScaler<T>::___myClassImplementation;

template <typename T>
tOutputFormatChangingLinearScaler<T>::~tOutputFormatChangingLinearScaler() = default;

template <typename T>
void tOutputFormatChangingLinearScaler<T>::scale(void* scaledData, u32 scaledStride,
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
        tRawSampleKernels<T>::fromF64Linear(scaled, scaledStride, raw, rawStride, sampleCount, _m,
                                            _b);
    else
        this->convertIntegerToRaw(scaledData, raw, scaledStride, rawStride, sampleCount, format,
                                  status);
}

template <typename T>
void tOutputFormatChangingLinearScaler<T>::writeExternal(::nBECK100::iObjectWriter& writer,
                                                         i32& status) const
{
    tAnalogRawBufferScaler<T>::writeExternal(writer, status);
    writer.writeF64(_m, status);
    writer.writeF64(_b, status);
}

template <typename T>
void tOutputFormatChangingLinearScaler<T>::readExternal(::nBECK100::iObjectReader& reader,
                                                        i32& status)
{
    if (status < 0)
        return;
    const u32 bufferIndex = reader.readU32(status);
    const u32 byteOffset = reader.readU32(status);
    const u32 shift = reader.readU32(status);
    const f64 m = reader.readF64(status);
    const f64 b = reader.readF64(status);
    if (status < 0)
        return;
    this->_bufferIndex = bufferIndex;
    this->_byteOffset = byteOffset;
    this->_shift = shift;
    _m = m;
    _b = b;
}

template class tOutputFormatChangingLinearScaler<u8>;
template class tOutputFormatChangingLinearScaler<i8>;
template class tOutputFormatChangingLinearScaler<u16>;
template class tOutputFormatChangingLinearScaler<i16>;
template class tOutputFormatChangingLinearScaler<u32>;
template class tOutputFormatChangingLinearScaler<i32>;

} // namespace nTARN100
