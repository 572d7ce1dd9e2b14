// The input polynomial: the child's doubles become the polynomial's values, in place.
#pragma once

#include "tarn/scaling/tAnalogScaler.h"

#include <vector>

namespace nTARN100 {

// Owns its child (deleted with this scaler through the broker). The child must be set before
// scale or setMask; without one both raise -89000. The value of x is c0 + c1·x + c2·x² + ...,
// evaluated by Horner's rule from the highest coefficient; 0.0 without coefficients.
class TARN_EXPORT tInputPolynomialScaler : public tAnalogScaler
{
    NBECK_IDENTITY(tInputPolynomialScaler, tAnalogScaler)
    NBECK_CONCRETE_BROKER_CLASS(tInputPolynomialScaler)

public:
    tInputPolynomialScaler() noexcept = default;
    ~tInputPolynomialScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
    // Stores the pointer only: neither takes a reference nor deletes a child set before.
    virtual void setChildScalerPtr(iScaler* child, tStatus2& status) noexcept;
    virtual iScaler* getChildScalerPtr(tStatus2& status) const noexcept;

    // The child's mask.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override;

    // U32 n, n × F64 (c0 first), the child as an object. Reading accepts a missing child (or an
    // object that is not a scaler) and leaves the child null.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // Copies the coefficients (c0 first); -50352 when the copy cannot get its memory.
    void setCoefficients(const std::vector<f64>& coefficients, tStatus2& status) noexcept;
    const std::vector<f64>& getCoefficients(tStatus2& status) const noexcept;

private:
    std::vector<f64> _coefficients;
    iScaler* _child = nullptr; // owned
};

} // namespace nTARN100
