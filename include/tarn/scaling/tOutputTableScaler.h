// The output table: the caller's doubles are mapped through a table of points by
// piecewise-linear interpolation before the child stores them.
#pragma once

#include "tarn/scaling/tAnalogScaler.h"

#include <vector>

namespace nTARN100 {

class tTableScalerSupport;

// Owns its child (deleted with this scaler through the broker). Looks up from the X axis to the
// Y axis and holds Y[0] or the last Y beyond the ends of the table. The table should be strictly
// monotonic in X with as many Y values as X values; a table without points or with fewer Y than X
// values is refused with -200567 when kScaledF64 values are scaled through it. The child must be
// set before scale or setMask; without one both raise -89000.
class TARN_EXPORT tOutputTableScaler : public tAnalogScaler
{
    NBECK_IDENTITY(tOutputTableScaler, tAnalogScaler)
    NBECK_CONCRETE_BROKER_CLASS(tOutputTableScaler)

public:
    tOutputTableScaler() noexcept = default;
    ~tOutputTableScaler() override;

    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
    // Stores the pointer only: neither takes a reference nor deletes a child set before.
    virtual void setChildScalerPtr(iScaler* child, tStatus2& status) noexcept;
    virtual iScaler* getChildScalerPtr(tStatus2& status) const noexcept;

    // The child's mask.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override;

    // U32 xCount, the X values, U32 yCount, the Y values, the child as an object. Reading refuses
    // a missing child or an object that is not a scaler with -89000, and recomputes the cached
    // ends.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // Copy the values (-50352 when memory is missing, the old values then stay) and recompute
    // the cached ends and direction.
    void setCoefficientsForXAxis(const std::vector<f64>& x, tStatus2& status) noexcept;
    void setCoefficientsForYAxis(const std::vector<f64>& y, tStatus2& status) noexcept;
    const std::vector<f64>& getCoefficientsForXAxis(tStatus2& status) const noexcept;
    const std::vector<f64>& getCoefficientsForYAxis(tStatus2& status) const noexcept;

    // The cached ends: X[0], the last X, and 1 when the last X is above the first.
    f64 getFirstX() const noexcept { return _firstX; }
    f64 getLastX() const noexcept { return _lastX; }
    u32 isAscending() const noexcept { return _ascending; }

private:
    std::vector<f64> _xCoefficients;
    std::vector<f64> _yCoefficients;
    u32 _xCount = 0;           // cached size of _xCoefficients
    u32 _yCount = 0;           // cached size of _yCoefficients
    f64 _firstX = 0.0;         // cached X[0]
    f64 _lastX = 0.0;          // cached X[xCount - 1]
    u32 _ascending = 0;        // cached: 1 when _lastX > _firstX
    iScaler* _child = nullptr; // owned

    friend class tTableScalerSupport;
};

} // namespace nTARN100
