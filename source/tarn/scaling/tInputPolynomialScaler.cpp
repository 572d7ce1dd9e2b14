// The input polynomial over a child scaler.
#include "tarn/scaling/tInputPolynomialScaler.h"

#include "frame/raiseStatus.h"
#include "scaling/tRawSampleKernels.h"
#include "scaling/tScalerSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tInputPolynomialScaler);

tInputPolynomialScaler::~tInputPolynomialScaler()
{
    tScalerSupport::deleteScaler(_child);
}

void tInputPolynomialScaler::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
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
        tScaledValueKernels::polynomialInPlace(static_cast<u8*>(scaledData), scaledStride,
                                               sampleCount, _coefficients.data(),
                                               static_cast<u32>(_coefficients.size()));
}

void tInputPolynomialScaler::setChildScalerPtr(iScaler* child, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _child = child;
}

iScaler* tInputPolynomialScaler::getChildScalerPtr(tStatus2& /*status*/) const noexcept
{
    return _child;
}

u32 tInputPolynomialScaler::setMask(u32 bufferIndex, u8* recordMask, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (_child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return 0;
    }
    return _child->setMask(bufferIndex, recordMask, status);
}

void tInputPolynomialScaler::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    tScalerSupport::writeCoefficients(writer, _coefficients, status);
    tScalerSupport::writeChild(writer, _child, status);
}

void tInputPolynomialScaler::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    tScalerSupport::readCoefficients(reader, _coefficients, status);
    if (status < 0)
        return;
    iScaler* child = tScalerSupport::readChild(reader, tScalerSupport::kChildWithoutError, status);
    // The old child is ours; replacing it must not leak it.
    if (child != _child)
        tScalerSupport::deleteScaler(_child);
    _child = child;
}

void tInputPolynomialScaler::setCoefficients(const std::vector<f64>& coefficients,
                                             tStatus2& status) noexcept
{
    tScalerSupport::assignCoefficients(_coefficients, coefficients, status);
}

const std::vector<f64>& tInputPolynomialScaler::getCoefficients(tStatus2& /*status*/) const noexcept
{
    return _coefficients;
}

} // namespace nTARN100
