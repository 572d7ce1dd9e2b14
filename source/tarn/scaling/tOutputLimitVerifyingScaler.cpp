// The output limit guard over a child scaler.
#include "tarn/scaling/tOutputLimitVerifyingScaler.h"

#include "frame/raiseStatus.h"
#include "moss/statusEntryNames.h"
#include "scaling/tScalerSupport.h"
#include "scaling/tScalingLoops.h"
#include "scar/tGenericStatusDescriptionWithF64.h"
#include "tarn/frame/tStatusCode.h"

#include <cmath>

namespace nTARN100 {

using nScalingLoops::load;

NBECK_DEFINE_BROKER_CLASS(tOutputLimitVerifyingScaler);

namespace {

void raiseOutsideLimits(tStatus2& status, f64 value, f64 lowHard, f64 highHard) noexcept
{
    tGenericStatusDescriptionWithF64 description;
    description.set(kEntryValue, value);
    description.set(kEntryLowLimit, lowHard);
    description.set(kEntryHighLimit, highHard);
    TARN_RAISE_WITH(status, kStatusValueOutsideLimits, &description);
}

} // namespace

tOutputLimitVerifyingScaler::~tOutputLimitVerifyingScaler()
{
    tScalerSupport::deleteScaler(_child);
}

u32 tOutputLimitVerifyingScaler::supportsFormat(tScaledDataFormat format,
                                                tStatus2& status) const noexcept
{
    return getScaledDataWidth(format, status) != 0 ? 1 : 0;
}

u32 tOutputLimitVerifyingScaler::getScaledDataWidth(tScaledDataFormat format,
                                                    tStatus2& /*status*/) const noexcept
{
    switch (format) {
    case kScaledF64:
        return 8;
    case kScaledI16:
        return 2;
    default:
        return 0;
    }
}

void tOutputLimitVerifyingScaler::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                                        const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                                        tScaledDataFormat format, tStatus2& status) noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return;
    if (format != kScaledF64 && format != kScaledI16)
        return;
    if (_child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return;
    }
    if (format == kScaledI16) {
        _child->scale(scaledData, scaledStride, rawBuffers, rawStrides, firstSample, sampleCount,
                      format, status);
        return;
    }
    const f64 lowHard = _scaledLow - kTolerance;
    const f64 highHard = _scaledHigh + kTolerance;
    const f64 lowSoft = _coercedLow - kTolerance;
    const f64 highSoft = _coercedHigh + kTolerance;
    f64 chunk[kChunkSize];
    const u8* source = static_cast<const u8*>(scaledData);
    for (u32 done = 0; done < sampleCount;) {
        const u32 n = sampleCount - done < kChunkSize ? sampleCount - done : kChunkSize;
        const u8* values = source + std::size_t{done} * scaledStride;
        for (u32 k = 0; k < n; ++k) {
            const f64 x = load<f64>(values + std::size_t{k} * scaledStride);
            // The coercion range is tested first: inside it a value passes even where the hard
            // range is narrower.
            if (x >= lowSoft && x <= highSoft) {
                chunk[k] = x;
            } else if (x < lowHard || x > highHard || std::isnan(x)) {
                raiseOutsideLimits(status, x, lowHard, highHard);
                return;
            } else if (x < lowSoft) {
                chunk[k] = _coercedLow;
                TARN_RAISE(status, kStatusCoercedToLowerLimit);
            } else {
                chunk[k] = _coercedHigh;
                TARN_RAISE(status, kStatusCoercedToUpperLimit);
            }
        }
        _child->scale(chunk, sizeof(f64), rawBuffers, rawStrides, firstSample + done, n, kScaledF64,
                      status);
        done += n;
    }
}

void tOutputLimitVerifyingScaler::setChildScalerPtr(iScaler* child, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _child = child;
}

iScaler* tOutputLimitVerifyingScaler::getChildScalerPtr(tStatus2& /*status*/) const noexcept
{
    return _child;
}

u32 tOutputLimitVerifyingScaler::setMask(u32 bufferIndex, u8* recordMask, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (_child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return 0;
    }
    return _child->setMask(bufferIndex, recordMask, status);
}

void tOutputLimitVerifyingScaler::writeExternal(::nBECK100::iObjectWriter& writer,
                                                i32& status) const
{
    writer.writeF64(_scaledLow, status);
    writer.writeF64(_scaledHigh, status);
    writer.writeF64(_coercedLow, status);
    writer.writeF64(_coercedHigh, status);
    tScalerSupport::writeChild(writer, _child, status);
}

void tOutputLimitVerifyingScaler::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    const f64 scaledLow = reader.readF64(status);
    const f64 scaledHigh = reader.readF64(status);
    const f64 coercedLow = reader.readF64(status);
    const f64 coercedHigh = reader.readF64(status);
    if (status < 0)
        return;
    iScaler* child = tScalerSupport::readChild(reader, tScalerSupport::kChildWithError, status);
    _scaledLow = scaledLow;
    _scaledHigh = scaledHigh;
    _coercedLow = coercedLow;
    _coercedHigh = coercedHigh;
    // The old child is ours; replacing it must not leak it.
    if (child != _child)
        tScalerSupport::deleteScaler(_child);
    _child = child;
}

void tOutputLimitVerifyingScaler::setScaledLimits(f64 low, f64 high, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _scaledLow = low;
    _scaledHigh = high;
}

void tOutputLimitVerifyingScaler::setCoercedScaledLimits(f64 low, f64 high,
                                                         tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _coercedLow = low;
    _coercedHigh = high;
}

void tOutputLimitVerifyingScaler::getScaledLimits(f64& low, f64& high,
                                                  tStatus2& /*status*/) const noexcept
{
    low = _scaledLow;
    high = _scaledHigh;
}

void tOutputLimitVerifyingScaler::getCoercedScaledLimits(f64& low, f64& high,
                                                         tStatus2& /*status*/) const noexcept
{
    low = _coercedLow;
    high = _coercedHigh;
}

} // namespace nTARN100
