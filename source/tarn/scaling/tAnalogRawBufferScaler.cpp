// The common base of the analog leaf scalers, for the six raw types.
#include "tarn/scaling/tAnalogRawBufferScaler.h"

#include "scaling/tRawSampleKernels.h"
#include "tarn/frame/tStatusCode.h"

#include <cstring>

namespace nTARN100 {

template <typename T>
const u32 tAnalogRawBufferScaler<T>::___classID = 0;
// Each raw type gets its own copy of this object, so the six instances are distinct classes at run
// time.
template <typename T>
::nBECK100::tClassImplementation tAnalogRawBufferScaler<T>::___myClassImplementation;

template <typename T>
tAnalogRawBufferScaler<T>::~tAnalogRawBufferScaler() = default;

// Converts nothing and leaves the status alone; the format-changing leaves define their own scale.
template <typename T>
void tAnalogRawBufferScaler<T>::scale(void* /*scaledData*/, u32 /*scaledStride*/,
                                      void* /*rawBuffers*/[], const u32 /*rawStrides*/[],
                                      u32 /*firstSample*/, u32 /*sampleCount*/,
                                      tScaledDataFormat /*format*/, tStatus2& /*status*/) noexcept
{}

// Returns how many channels were marked, 1 or 0, so a caller can sum the results.
template <typename T>
u32 tAnalogRawBufferScaler<T>::setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                                       tStatus2& status) noexcept
{
    // A channel of another buffer is no error, it just adds nothing.
    if (status.isFatal() || bufferIndex != _bufferIndex)
        return 0;
    // Must precede the memset, which would otherwise write past the mask's end.
    if (!_fitsRecordOf(recordMaskSize, sizeof(T), kStatusInvalidParameter, status))
        return 0;
    // Sets only this sample's bytes and keeps the rest, so several channels can share a mask. An
    // i16 at offset 4 sets bytes 4 and 5.
    std::memset(recordMask + _byteOffset, 0xFF, sizeof(T));
    return 1;
}

template <typename T>
void tAnalogRawBufferScaler<T>::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    // The channel goes first and the shift last, the order in which readExternal takes them back.
    tRawBufferChannel::writeExternal(writer, status);
    writer.writeU32(_shift, status);
}

template <typename T>
void tAnalogRawBufferScaler<T>::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    const u32 bufferIndex = reader.readU32(status);
    const u32 byteOffset = reader.readU32(status);
    const u32 shift = reader.readU32(status);
    // Members are assigned only once all three reads have succeeded, so a failed load keeps the
    // old channel.
    if (status < 0)
        return;
    _bufferIndex = bufferIndex;
    _byteOffset = byteOffset;
    _shift = shift;
}

template <typename T>
void tAnalogRawBufferScaler<T>::convertRawToInteger(void* scaled, void* raw, u32 scaledStride,
                                                    u32 rawStride, u32 count,
                                                    tScaledDataFormat format,
                                                    tStatus2& status) noexcept
{
    // An earlier error leaves the destination untouched.
    if (status.isFatal())
        return;
    tRawSampleKernels<T>::toInteger(static_cast<const u8*>(raw), rawStride,
                                    static_cast<u8*>(scaled), scaledStride, count, format, _shift);
}

template <typename T>
void tAnalogRawBufferScaler<T>::convertIntegerToRaw(void* scaled, void* raw, u32 scaledStride,
                                                    u32 rawStride, u32 count,
                                                    tScaledDataFormat format,
                                                    tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // The source is now the scaled side, so the pairs swap places compared with
    // convertRawToInteger.
    tRawSampleKernels<T>::fromInteger(static_cast<const u8*>(scaled), scaledStride,
                                      static_cast<u8*>(raw), rawStride, count, format, _shift);
}

// The member templates are defined in this source, so other sources depend on these instances.
template class tAnalogRawBufferScaler<u8>;
template class tAnalogRawBufferScaler<i8>;
template class tAnalogRawBufferScaler<u16>;
template class tAnalogRawBufferScaler<i16>;
template class tAnalogRawBufferScaler<u32>;
template class tAnalogRawBufferScaler<i32>;

} // namespace nTARN100
