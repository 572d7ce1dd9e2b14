// tInputFormatChangingScaler for the six raw types.
#include "tarn/scaling/tInputFormatChangingScaler.h"

#include "scaling/tRawSampleKernels.h"

namespace nTARN100 {

template <typename T>
const u32 tInputFormatChangingScaler<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation tInputFormatChangingScaler<T>::___myClassImplementation;

template <typename T>
tInputFormatChangingScaler<T>::~tInputFormatChangingScaler() = default;

template <typename T>
void tInputFormatChangingScaler<T>::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                                          const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                                          tScaledDataFormat format, tStatus2& status) noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return;
    u8* raw = this->_rawPointer(rawBuffers, rawStrides, firstSample);
    const u32 rawStride = rawStrides[this->_bufferIndex];
    u8* scaled = static_cast<u8*>(scaledData);
    if (format == iScaler::kScaledF64)
        tRawSampleKernels<T>::toF64(raw, rawStride, scaled, scaledStride, sampleCount);
    else
        this->convertRawToInteger(scaledData, raw, scaledStride, rawStride, sampleCount, format,
                                  status);
}

template class tInputFormatChangingScaler<u8>;
template class tInputFormatChangingScaler<i8>;
template class tInputFormatChangingScaler<u16>;
template class tInputFormatChangingScaler<i16>;
template class tInputFormatChangingScaler<u32>;
template class tInputFormatChangingScaler<i32>;

} // namespace nTARN100
