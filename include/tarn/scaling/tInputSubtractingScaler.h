// The input difference of two child scalers, sample by sample: minuend minus subtrahend.
#pragma once

#include "tarn/scaling/tAnalogScaler.h"

namespace nTARN100 {

// Owns both children (deleted with this scaler, minuend then subtrahend, through the broker). For
// kScaledF64 each value is the minuend's minus the subtrahend's; any other format is the
// minuend's alone. Both children must be set before scale or setMask; a missing one that the call
// needs raises -89000.
class TARN_EXPORT tInputSubtractingScaler : public tAnalogScaler
{
    NBECK_IDENTITY(tInputSubtractingScaler, tAnalogScaler)
    NBECK_CONCRETE_BROKER_CLASS(tInputSubtractingScaler)

public:
    tInputSubtractingScaler() noexcept = default;
    ~tInputSubtractingScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
    // The OR of both children's results, minuend first.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override;

    // The minuend, then the subtrahend, as objects. Reading refuses a missing child or an object
    // that is not a scaler with -89000.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // Store the pointer only: neither takes a reference nor deletes a child set before.
    void setMinuendScalerPtr(iScaler* scaler, tStatus2& status) noexcept;
    void setSubtrahendScalerPtr(iScaler* scaler, tStatus2& status) noexcept;
    iScaler* getMinuendScalerPtr(tStatus2& status) const noexcept;
    iScaler* getSubtrahendScalerPtr(tStatus2& status) const noexcept;

private:
    iScaler* _minuend = nullptr;    // owned
    iScaler* _subtrahend = nullptr; // owned
};

} // namespace nTARN100
