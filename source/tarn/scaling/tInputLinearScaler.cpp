// The input straight line over a child scaler.
#include "tarn/scaling/tInputLinearScaler.h"

#include "frame/raiseStatus.h"
#include "scaling/tRawSampleKernels.h"
#include "scaling/tScalerSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tInputLinearScaler);

tInputLinearScaler::~tInputLinearScaler()
{
    tScalerSupport::deleteScaler(_child);
}

void tInputLinearScaler::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                               const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                               tScaledDataFormat format, tStatus2& status) noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return;
    if (_child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return;
    }
    _child->scale(scaledData, scaledStride, rawBuffers, rawStrides, firstSample, sampleCount,
                  format, status);
    if (format == kScaledF64)
        tScaledValueKernels::linearInPlace(static_cast<u8*>(scaledData), scaledStride, sampleCount,
                                           _m, _b);
}

void tInputLinearScaler::setChildScalerPtr(iScaler* child, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _child = child;
}

iScaler* tInputLinearScaler::getChildScalerPtr(tStatus2& /*status*/) const noexcept
{
    return _child;
}

u32 tInputLinearScaler::setMask(u32 bufferIndex, u8* recordMask, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (_child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return 0;
    }
    return _child->setMask(bufferIndex, recordMask, status);
}

void tInputLinearScaler::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    writer.writeF64(_m, status);
    writer.writeF64(_b, status);
    tScalerSupport::writeChild(writer, _child, status);
}

void tInputLinearScaler::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    const f64 m = reader.readF64(status);
    const f64 b = reader.readF64(status);
    if (status < 0)
        return;
    iScaler* child = tScalerSupport::readChild(reader, tScalerSupport::kChildWithError, status);
    _m = m;
    _b = b;
    // The old child is ours; replacing it must not leak it.
    if (child != _child)
        tScalerSupport::deleteScaler(_child);
    _child = child;
}

void tInputLinearScaler::setM(f64 m, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _m = m;
}

void tInputLinearScaler::setB(f64 b, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _b = b;
}

f64 tInputLinearScaler::getM(tStatus2& /*status*/) const noexcept
{
    return _m;
}

f64 tInputLinearScaler::getB(tStatus2& /*status*/) const noexcept
{
    return _b;
}

} // namespace nTARN100
