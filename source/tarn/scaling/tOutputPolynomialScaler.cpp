// The output polynomial over a child scaler.
#include "tarn/scaling/tOutputPolynomialScaler.h"

#include "frame/raiseStatus.h"
#include "scaling/tRawSampleKernels.h"
#include "scaling/tScalerSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tOutputPolynomialScaler);

tOutputPolynomialScaler::~tOutputPolynomialScaler()
{
    tScalerSupport::deleteScaler(_child);
}

void tOutputPolynomialScaler::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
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
    f64 chunk[kChunkSize];
    const u8* source = static_cast<const u8*>(scaledData);
    for (u32 done = 0; done < sampleCount;) {
        const u32 n = sampleCount - done < kChunkSize ? sampleCount - done : kChunkSize;
        tScaledValueKernels::polynomialInto(chunk, source + std::size_t{done} * scaledStride,
                                            scaledStride, n, _coefficients.data(),
                                            static_cast<u32>(_coefficients.size()));
        _child->scale(chunk, sizeof(f64), rawBuffers, rawStrides, firstSample + done, n, kScaledF64,
                      status);
        done += n;
    }
}

void tOutputPolynomialScaler::setChildScalerPtr(iScaler* child, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _child = child;
}

iScaler* tOutputPolynomialScaler::getChildScalerPtr(tStatus2& /*status*/) const noexcept
{
    return _child;
}

u32 tOutputPolynomialScaler::setMask(u32 bufferIndex, u8* recordMask, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (_child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return 0;
    }
    return _child->setMask(bufferIndex, recordMask, status);
}

void tOutputPolynomialScaler::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    tScalerSupport::writeCoefficients(writer, _coefficients, status);
    tScalerSupport::writeChild(writer, _child, status);
}

void tOutputPolynomialScaler::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    tScalerSupport::readCoefficients(reader, _coefficients, status);
    if (status < 0)
        return;
    iScaler* child = tScalerSupport::readChild(reader, tScalerSupport::kChildWithError, status);
    // The old child is ours; replacing it must not leak it.
    if (child != _child)
        tScalerSupport::deleteScaler(_child);
    _child = child;
}

void tOutputPolynomialScaler::setCoefficients(const std::vector<f64>& coefficients,
                                              tStatus2& status) noexcept
{
    tScalerSupport::assignCoefficients(_coefficients, coefficients, status);
}

const std::vector<f64>&
tOutputPolynomialScaler::getCoefficients(tStatus2& /*status*/) const noexcept
{
    return _coefficients;
}

} // namespace nTARN100
