// The input sum of two child scalers, sample by sample.
#pragma once

#include "tarn/scaling/tAnalogScaler.h"

namespace nTARN100 {

// Owns both children (deleted with this scaler, first then second, through the broker). For
// kScaledF64 each value is the first child's plus the second child's; any other format is the
// first child's alone. Both children must be set before scale or setMask; a missing one that the
// call needs raises -89000.
class TARN_EXPORT tInputAddingScaler : public tAnalogScaler
{
    NBECK_IDENTITY(tInputAddingScaler, tAnalogScaler)
    NBECK_CONCRETE_BROKER_CLASS(tInputAddingScaler)

public:
    tInputAddingScaler() noexcept = default;
    ~tInputAddingScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
    // The OR of both children's results, first child first.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override;

    // Both children as objects, first then second. Reading refuses a missing child or an object
    // that is not a scaler with -89000.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // Store the pointer only: neither takes a reference nor deletes a child set before.
    void setLeftAddendScalerPtr(iScaler* scaler, tStatus2& status) noexcept;
    void setRightAddendScalerPtr(iScaler* scaler, tStatus2& status) noexcept;
    iScaler* getLeftAddendScalerPtr(tStatus2& status) const noexcept;
    iScaler* getRightAddendScalerPtr(tStatus2& status) const noexcept;

private:
    iScaler* _leftAddend = nullptr;  // owned
    iScaler* _rightAddend = nullptr; // owned
};

} // namespace nTARN100
