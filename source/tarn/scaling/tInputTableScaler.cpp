// The input table over a child scaler.
#include "tarn/scaling/tInputTableScaler.h"

#include "scaling/tScalerSupport.h"
#include "scaling/tTableScalerSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tInputTableScaler);

tInputTableScaler::~tInputTableScaler()
{
    tScalerSupport::deleteScaler(_child);
}

void tInputTableScaler::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                              const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                              tScaledDataFormat format, tStatus2& status) noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return;
    if (_child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return;
    }
    tTableView table{};
    if (format == kScaledF64 && !tTableScalerSupport::view(*this, table, status))
        return;
    _child->scale(scaledData, scaledStride, rawBuffers, rawStrides, firstSample, sampleCount,
                  format, status);
    if (format == kScaledF64)
        tTableScalerSupport::lookupInPlace(table, static_cast<u8*>(scaledData), scaledStride,
                                           sampleCount);
}

void tInputTableScaler::setChildScalerPtr(iScaler* child, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _child = child;
}

iScaler* tInputTableScaler::getChildScalerPtr(tStatus2& /*status*/) const noexcept
{
    return _child;
}

u32 tInputTableScaler::setMask(u32 bufferIndex, u8* recordMask, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (_child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return 0;
    }
    return _child->setMask(bufferIndex, recordMask, status);
}

void tInputTableScaler::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    tTableScalerSupport::write(*this, writer, status);
}

void tInputTableScaler::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    tTableScalerSupport::read(*this, reader, tScalerSupport::kChildWithoutError, status);
}

void tInputTableScaler::setCoefficientsForXAxis(const std::vector<f64>& x,
                                                tStatus2& status) noexcept
{
    tTableScalerSupport::setX(*this, x, status);
}

void tInputTableScaler::setCoefficientsForYAxis(const std::vector<f64>& y,
                                                tStatus2& status) noexcept
{
    tTableScalerSupport::setY(*this, y, status);
}

const std::vector<f64>&
tInputTableScaler::getCoefficientsForXAxis(tStatus2& /*status*/) const noexcept
{
    return _xCoefficients;
}

const std::vector<f64>&
tInputTableScaler::getCoefficientsForYAxis(tStatus2& /*status*/) const noexcept
{
    return _yCoefficients;
}

} // namespace nTARN100
