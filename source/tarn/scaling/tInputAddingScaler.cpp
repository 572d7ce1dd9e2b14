// The input sum of two child scalers.
#include "tarn/scaling/tInputAddingScaler.h"

#include "scaling/tPairScalerSupport.h"
#include "scaling/tScalerSupport.h"

namespace nTARN100 {

// Presents two child scalers as one by handing both, left before right, to tPairScalerSupport for
// scaling, masks and the stored form. Its only part in the arithmetic is choosing kAdd. The two
// pointers are all it works with, and it deletes both at the end.
NBECK_DEFINE_BROKER_CLASS(tInputAddingScaler);

tInputAddingScaler::~tInputAddingScaler()
{
    // Each slot is deleted on its own, so the two addends have to be different objects.
    tScalerSupport::deleteScaler(_leftAddend);
    tScalerSupport::deleteScaler(_rightAddend);
}

void tInputAddingScaler::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                               const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                               tScaledDataFormat format, tStatus2& status) noexcept
{
    tPairScalerSupport::scale(_leftAddend, _rightAddend, tPairScalerSupport::kAdd, scaledData,
                              scaledStride, rawBuffers, rawStrides, firstSample, sampleCount,
                              format, status);
}

u32 tInputAddingScaler::setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                                tStatus2& status) noexcept
{
    return tPairScalerSupport::setMask(_leftAddend, _rightAddend, bufferIndex, recordMask,
                                       recordMaskSize, status);
}

void tInputAddingScaler::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    tPairScalerSupport::write(_leftAddend, _rightAddend, writer, status);
}

void tInputAddingScaler::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    // Passes the slots in the same order as writeExternal, which keeps left and right from
    // changing places.
    tPairScalerSupport::read(_leftAddend, _rightAddend, reader, status);
}

void tInputAddingScaler::setLeftAddendScalerPtr(iScaler* scaler, tStatus2& status) noexcept
{
    // Overwrites the pointer without deleting the scaler held before, which the destructor then no
    // longer reaches.
    if (status.isNotFatal())
        _leftAddend = scaler;
}

void tInputAddingScaler::setRightAddendScalerPtr(iScaler* scaler, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _rightAddend = scaler;
}

iScaler* tInputAddingScaler::getLeftAddendScalerPtr(tStatus2& /*status*/) const noexcept
{
    return _leftAddend;
}

iScaler* tInputAddingScaler::getRightAddendScalerPtr(tStatus2& /*status*/) const noexcept
{
    return _rightAddend;
}

} // namespace nTARN100
