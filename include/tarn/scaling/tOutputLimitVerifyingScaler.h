// The output guard in front of the child that stores raw samples: refuses values outside the
// hard limits and coerces values outside the coercion limits to the nearest coercion limit.
#pragma once

#include "tarn/scaling/tReferenceCountingScaler.h"

namespace nTARN100 {

// Owns its child (deleted with this scaler through the broker). All four limits are widened
// outward by kTolerance and are inclusive. For kScaledF64, chunk by chunk, a value inside the
// coercion limits passes unchanged; otherwise a value outside the hard limits, or NaN, raises
// -200561 (usages 195: the value, 37 and 38: the widened hard limits) and stops before the child
// sees its chunk; otherwise the value becomes the nearer coercion limit with warning 200021
// (upper) or 200022 (lower). kScaledI16 goes to the child unchecked; other formats do nothing.
// The child must be set before scale or setMask; without one both raise -89000.
class TARN_EXPORT tOutputLimitVerifyingScaler : public tReferenceCountingScaler
{
    NBECK_IDENTITY(tOutputLimitVerifyingScaler, tReferenceCountingScaler)
    NBECK_CONCRETE_BROKER_CLASS(tOutputLimitVerifyingScaler)

public:
    // Engineering units, absolute.
    static constexpr f64 kTolerance = 1e-9;

    tOutputLimitVerifyingScaler() noexcept = default;
    ~tOutputLimitVerifyingScaler() override;

    // kScaledF64 (8 bytes) and kScaledI16 (2) only.
    u32 supportsFormat(tScaledDataFormat format, tStatus2& status) const noexcept override;
    u32 getScaledDataWidth(tScaledDataFormat format, tStatus2& status) const noexcept override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
    // Stores the pointer only: neither takes a reference nor deletes a child set before.
    virtual void setChildScalerPtr(iScaler* child, tStatus2& status) noexcept;
    virtual iScaler* getChildScalerPtr(tStatus2& status) const noexcept;

    // The child's mask.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override;

    // F64 scaledLow, scaledHigh, coercedLow, coercedHigh, the child as an object. Reading refuses
    // a missing child or an object that is not a scaler with -89000.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // No ordering check: the coercion limits are expected to lie within the hard limits.
    void setScaledLimits(f64 low, f64 high, tStatus2& status) noexcept;
    void setCoercedScaledLimits(f64 low, f64 high, tStatus2& status) noexcept;
    void getScaledLimits(f64& low, f64& high, tStatus2& status) const noexcept;
    void getCoercedScaledLimits(f64& low, f64& high, tStatus2& status) const noexcept;

private:
    f64 _scaledLow = 0.0; // hard limits
    f64 _scaledHigh = 0.0;
    f64 _coercedLow = 0.0; // coercion limits
    f64 _coercedHigh = 0.0;
    iScaler* _child = nullptr; // owned
};

} // namespace nTARN100
