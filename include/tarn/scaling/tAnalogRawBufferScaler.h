// The common base of the analog leaf scalers over one raw integer type: channel location, bit
// shift, the integer conversions and the record mask. Its own scale converts nothing.
#pragma once

#include "tarn/scaling/tAnalogScaler.h"
#include "tarn/scaling/tRawBufferChannel.h"

namespace nTARN100 {

// T is one of u8, i8, u16, i16, u32, i32. Raw samples are little-endian and unaligned; signed
// types are sign-extended, unsigned ones zero-extended. Configured only by the scaler factory and
// by readExternal.
template <typename T>
class TARN_EXPORT tAnalogRawBufferScaler : public tRawBufferChannel, public tAnalogScaler
{
    NBECK_IDENTITY(tAnalogRawBufferScaler, tAnalogScaler)
    NBECK_CONCRETE_BROKER_CLASS(tAnalogRawBufferScaler)

public:
    tAnalogRawBufferScaler() noexcept = default;
    ~tAnalogRawBufferScaler() override;

    // An accepted call that leaves both arrays untouched.
    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
    // Sets the bytes byteOffset .. byteOffset + sizeof(T) - 1 of recordMask to 0xFF and returns 1
    // when bufferIndex is this channel's buffer; otherwise 0, touching nothing. A channel that
    // does not fit in the recordMaskSize bytes of the mask raises -50001 and touches nothing.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override;

    // U32 bufferIndex, U32 byteOffset, U32 shift.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // Raw samples to kScaledI16, kScaledI32 or kScaledU32: extended, cut to 16 bits for
    // kScaledI16, shifted right by shift (arithmetic for the signed formats, logical for
    // kScaledU32) in 32 bits. Other formats: nothing.
    virtual void convertRawToInteger(void* scaled, void* raw, u32 scaledStride, u32 rawStride,
                                     u32 count, tScaledDataFormat format,
                                     tStatus2& status) noexcept;
    // The integers (16-bit for kScaledI16, else 32-bit) shifted left by shift, low bits stored,
    // nothing clipped. Other formats: nothing.
    virtual void convertIntegerToRaw(void* scaled, void* raw, u32 scaledStride, u32 rawStride,
                                     u32 count, tScaledDataFormat format,
                                     tStatus2& status) noexcept;

    u32 getShift() const noexcept { return _shift; }

protected:
    u32 _shift = 0; // only the low 5 bits count

    friend class tAnalogLeafSupport;
    friend class tScalerConfiguration;
    friend class tScalerFactory;
};

extern template class tAnalogRawBufferScaler<u8>;
extern template class tAnalogRawBufferScaler<i8>;
extern template class tAnalogRawBufferScaler<u16>;
extern template class tAnalogRawBufferScaler<i16>;
extern template class tAnalogRawBufferScaler<u32>;
extern template class tAnalogRawBufferScaler<i32>;

} // namespace nTARN100
