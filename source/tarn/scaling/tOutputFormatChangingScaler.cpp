// tOutputFormatChangingScaler for the six raw types.
#include "tarn/scaling/tOutputFormatChangingScaler.h"

#include "scaling/tRawSampleKernels.h"

namespace nTARN100 {

template <typename T>
const u32 tOutputFormatChangingScaler<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation tOutputFormatChangingScaler<T>::___myClassImplementation;

template <typename T>
tOutputFormatChangingScaler<T>::~tOutputFormatChangingScaler() = default;

template <typename T>
void tOutputFormatChangingScaler<T>::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                                           const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                                           tScaledDataFormat format, tStatus2& status) noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return;
    u8* raw = this->_rawPointer(rawBuffers, rawStrides, firstSample);
    const u32 rawStride = rawStrides[this->_bufferIndex];
    u8* scaled = static_cast<u8*>(scaledData);
    if (format == iScaler::kScaledF64)
        tRawSampleKernels<T>::fromF64(scaled, scaledStride, raw, rawStride, sampleCount);
    else
        this->convertIntegerToRaw(scaledData, raw, scaledStride, rawStride, sampleCount, format,
                                  status);
}

template class tOutputFormatChangingScaler<u8>;
template class tOutputFormatChangingScaler<i8>;
template class tOutputFormatChangingScaler<u16>;
template class tOutputFormatChangingScaler<i16>;
template class tOutputFormatChangingScaler<u32>;
template class tOutputFormatChangingScaler<i32>;

} // namespace nTARN100
