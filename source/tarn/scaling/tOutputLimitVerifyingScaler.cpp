// The output limit guard over a child scaler.
#include "tarn/scaling/tOutputLimitVerifyingScaler.h"

#include "frame/raiseStatus.h"
#include "moss/statusEntryNames.h"
#include "scaling/tChildSlot.h"
#include "scaling/tScalerSupport.h"
#include "scaling/tScalingLoops.h"
#include "scar/tGenericStatusDescriptionWithF64.h"
#include "tarn/frame/tStatusCode.h"

#include <cmath>

namespace nTARN100 {

using nScalingLoops::load;

// Checks output values against two ranges before a child scaler converts them. Each scale call
// builds a tLimitKernel from the current limits and hands it to tChildSlot::scaleOutput together
// with the child, so changed limits take effect on the next call. The kernel passes, coerces or
// refuses each value and reports the last two through the status. The limits and the child are
// stored and read back as one unit.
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

// The guard for tChildSlot::scaleOutput: a value inside the coercion range passes, one inside the
// hard range is coerced to the nearer coercion limit (with a warning), any other value stops the
// call with -200561 before its chunk reaches the child.
struct tLimitKernel
{
    f64 lowHard;
    f64 highHard;
    f64 lowSoft;
    f64 highSoft;
    f64 coercedLow;
    f64 coercedHigh;

    bool prepare(tStatus2& /*status*/) const noexcept { return true; }
    bool into(f64* out, const u8* values, u32 stride, u32 count, tStatus2& status) const noexcept
    {
        // With hard limits of -10 and 10 and coercion limits of -5 and 5, leaving the tolerance
        // aside, 3 passes, 7 becomes 5 with a warning, and 12 ends the call.
        for (u32 k = 0; k < count; ++k) {
            const f64 x = load<f64>(values + std::size_t{k} * stride);
            // The coercion range is tested first: inside it a value passes even where the hard
            // range is narrower.
            if (x >= lowSoft && x <= highSoft) {
                out[k] = x;
            } else if (x < lowHard || x > highHard || std::isnan(x)) {
                // NaN needs its own test: its comparisons are all false, so it would otherwise
                // fall through to the last branch and be written as the upper coercion limit.
                raiseOutsideLimits(status, x, lowHard, highHard);
                return false;
            } else if (x < lowSoft) {
                // The replacement is the exact limit, not the one widened by the tolerance.
                out[k] = coercedLow;
                TARN_RAISE(status, kStatusCoercedToLowerLimit);
            } else {
                // Just values above highSoft and within the hard range get here, because the
                // earlier branches took all the others.
                out[k] = coercedHigh;
                TARN_RAISE(status, kStatusCoercedToUpperLimit);
            }
        }
        return true;
    }
};

} // namespace

TARN_DEFINE_CHILD_SLOT(tOutputLimitVerifyingScaler)

u32 tOutputLimitVerifyingScaler::supportsFormat(tScaledDataFormat format,
                                                tStatus2& status) const noexcept
{
    // Deriving the answer from the width keeps the two queries in step: a width of 0 means the
    // format is not supported.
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
    // Other formats leave without touching data or status. This list must match the formats that
    // getScaledDataWidth gives a width.
    if (format != kScaledF64 && format != kScaledI16)
        return;
    // The order must follow the members of tLimitKernel; all six are f64, so a swapped pair would
    // still compile. The tolerance widens both ranges outward, which lets a value a rounding error
    // beyond a limit pass unchanged.
    const tLimitKernel kernel{_scaledLow - kTolerance,
                              _scaledHigh + kTolerance,
                              _coercedLow - kTolerance,
                              _coercedHigh + kTolerance,
                              _coercedLow,
                              _coercedHigh};
    tChildSlot::scaleOutput(_child, kernel, scaledData, scaledStride, rawBuffers, rawStrides,
                            firstSample, sampleCount, format, status);
}

void tOutputLimitVerifyingScaler::writeExternal(::nBECK100::iObjectWriter& writer,
                                                i32& status) const
{
    // This order is the stored form, and readExternal must read in the same sequence.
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
    // The limits go into locals first, so a failure while reading them leaves the object as it
    // was.
    const f64 scaledLow = reader.readF64(status);
    const f64 scaledHigh = reader.readF64(status);
    const f64 coercedLow = reader.readF64(status);
    const f64 coercedHigh = reader.readF64(status);
    if (status < 0)
        return;
    // Status is not tested after this call: the limits and the child are replaced together
    // whatever it reports.
    iScaler* child = tScalerSupport::readChild(reader, tScalerSupport::kChildWithError, status);
    _scaledLow = scaledLow;
    _scaledHigh = scaledHigh;
    _coercedLow = coercedLow;
    _coercedHigh = coercedHigh;
    tChildSlot::replace(_child, child);
}

void tOutputLimitVerifyingScaler::setScaledLimits(f64 low, f64 high, tStatus2& status) noexcept
{
    // A fatal status keeps the previous pair, so low and high change together or not at all.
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
    // The limits come back as they were set, without the tolerance that scale adds.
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
