// The output table over a child scaler.
#include "tarn/scaling/tOutputTableScaler.h"

#include "scaling/tScalerSupport.h"
#include "scaling/tTableScalerSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tOutputTableScaler);

tOutputTableScaler::~tOutputTableScaler()
{
    tScalerSupport::deleteScaler(_child);
}

void tOutputTableScaler::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                               const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                               tScaledDataFormat format, tStatus2& status) noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return;
    if (_child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return;
    }
    if (format != kScaledF64) {
        _child->scale(scaledData, scaledStride, rawBuffers, rawStrides, firstSample, sampleCount,
                      format, status);
        return;
    }
    tTableView table{};
    if (!tTableScalerSupport::view(*this, table, status))
        return;
    f64 chunk[kChunkSize];
    const u8* source = static_cast<const u8*>(scaledData);
    for (u32 done = 0; done < sampleCount;) {
        const u32 n = sampleCount - done < kChunkSize ? sampleCount - done : kChunkSize;
        tTableScalerSupport::lookupInto(table, chunk, source + std::size_t{done} * scaledStride,
                                        scaledStride, n);
        _child->scale(chunk, sizeof(f64), rawBuffers, rawStrides, firstSample + done, n, kScaledF64,
                      status);
        done += n;
    }
}

void tOutputTableScaler::setChildScalerPtr(iScaler* child, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _child = child;
}

iScaler* tOutputTableScaler::getChildScalerPtr(tStatus2& /*status*/) const noexcept
{
    return _child;
}

u32 tOutputTableScaler::setMask(u32 bufferIndex, u8* recordMask, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (_child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return 0;
    }
    return _child->setMask(bufferIndex, recordMask, status);
}

void tOutputTableScaler::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    tTableScalerSupport::write(*this, writer, status);
}

void tOutputTableScaler::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    tTableScalerSupport::read(*this, reader, tScalerSupport::kChildWithError, status);
}

void tOutputTableScaler::setCoefficientsForXAxis(const std::vector<f64>& x,
                                                 tStatus2& status) noexcept
{
    tTableScalerSupport::setX(*this, x, status);
}

void tOutputTableScaler::setCoefficientsForYAxis(const std::vector<f64>& y,
                                                 tStatus2& status) noexcept
{
    tTableScalerSupport::setY(*this, y, status);
}

const std::vector<f64>&
tOutputTableScaler::getCoefficientsForXAxis(tStatus2& /*status*/) const noexcept
{
    return _xCoefficients;
}

const std::vector<f64>&
tOutputTableScaler::getCoefficientsForYAxis(tStatus2& /*status*/) const noexcept
{
    return _yCoefficients;
}

} // namespace nTARN100
