// The output straight line: the caller's doubles become M·x + B before the child stores them.
#pragma once

#include "tarn/scaling/tAnalogScaler.h"

namespace nTARN100 {

// Owns its child (deleted with this scaler through the broker). The child must be set before
// scale or setMask; without one both raise -89000.
class TARN_EXPORT tOutputLinearScaler : public tAnalogScaler
{
    NBECK_IDENTITY(tOutputLinearScaler, tAnalogScaler)
    NBECK_CONCRETE_BROKER_CLASS(tOutputLinearScaler)

public:
    tOutputLinearScaler() noexcept = default;
    ~tOutputLinearScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
    // Stores the pointer only: neither takes a reference nor deletes a child set before.
    virtual void setChildScalerPtr(iScaler* child, tStatus2& status) noexcept;
    virtual iScaler* getChildScalerPtr(tStatus2& status) const noexcept;

    // The child's mask.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override;

    // F64 M, F64 B, the child as an object. Reading refuses a missing child or an object that is
    // not a scaler with -89000.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    void setM(f64 m, tStatus2& status) noexcept;
    void setB(f64 b, tStatus2& status) noexcept;
    f64 getM(tStatus2& status) const noexcept;
    f64 getB(tStatus2& status) const noexcept;

private:
    f64 _m = 1.0;              // slope
    f64 _b = 0.0;              // offset
    iScaler* _child = nullptr; // owned
};

} // namespace nTARN100
