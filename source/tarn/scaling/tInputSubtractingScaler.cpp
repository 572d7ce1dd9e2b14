// The input difference of two child scalers.
#include "tarn/scaling/tInputSubtractingScaler.h"

#include "scaling/tPairScalerSupport.h"
#include "scaling/tScalerSupport.h"

namespace nTARN100 {

// Produces the minuend child's values less the subtrahend child's. Scaling, masks and storage are
// delegated to tPairScalerSupport, so this class holds little more than the two child pointers. It
// owns both children and deletes them on destruction.
NBECK_DEFINE_BROKER_CLASS(tInputSubtractingScaler);

tInputSubtractingScaler::~tInputSubtractingScaler()
{
    tScalerSupport::deleteScaler(_minuend);
    tScalerSupport::deleteScaler(_subtrahend);
}

void tInputSubtractingScaler::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                                    const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                                    tScaledDataFormat format, tStatus2& status) noexcept
{
    // The argument order decides the sign: children giving 7 and 2 yield 5, and swapping them
    // would yield -5. In formats other than kScaledF64 the minuend alone supplies the result.
    tPairScalerSupport::scale(_minuend, _subtrahend, tPairScalerSupport::kSubtract, scaledData,
                              scaledStride, rawBuffers, rawStrides, firstSample, sampleCount,
                              format, status);
}

u32 tInputSubtractingScaler::setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                                     tStatus2& status) noexcept
{
    return tPairScalerSupport::setMask(_minuend, _subtrahend, bufferIndex, recordMask,
                                       recordMaskSize, status);
}

void tInputSubtractingScaler::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    // The minuend is stored first, and readExternal passes the children in the same order;
    // changing one side alone would swap the operands of stored objects.
    tPairScalerSupport::write(_minuend, _subtrahend, writer, status);
}

void tInputSubtractingScaler::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    tPairScalerSupport::read(_minuend, _subtrahend, reader, status);
}

void tInputSubtractingScaler::setMinuendScalerPtr(iScaler* scaler, tStatus2& status) noexcept
{
    // With a fatal status the pointer is not taken over, so this object will not delete that
    // scaler.
    if (status.isNotFatal())
        _minuend = scaler;
}

void tInputSubtractingScaler::setSubtrahendScalerPtr(iScaler* scaler, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _subtrahend = scaler;
}

iScaler* tInputSubtractingScaler::getMinuendScalerPtr(tStatus2& /*status*/) const noexcept
{
    // The pointer is lent: this object still deletes the child. The status is not consulted, so
    // the getter answers after an error too.
    return _minuend;
}

iScaler* tInputSubtractingScaler::getSubtrahendScalerPtr(tStatus2& /*status*/) const noexcept
{
    return _subtrahend;
}

} // namespace nTARN100
