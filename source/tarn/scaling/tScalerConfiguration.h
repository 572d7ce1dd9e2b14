// Sets the fields of the leaf scalers that have no public setters. Used inside the library (the
// scaler factory) and by the library's own tests and benchmarks; clients configure leaves through
// the factory or by reading a stored form.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/tAnalogRawBufferScaler.h"
#include "tarn/scaling/tInputFormatChangingLinearScaler.h"
#include "tarn/scaling/tInputFormatChangingPolynomialScaler.h"
#include "tarn/scaling/tOutputFormatChangingLinearScaler.h"
#include "tarn/scaling/tOutputFormatChangingPolynomialScaler.h"
#include "tarn/scaling/tRawBufferChannel.h"

#include <new>
#include <vector>

namespace nTARN100 {

// Each setter stores only while the status holds no error.
class tScalerConfiguration
{
public:
    static void setChannel(tRawBufferChannel& channel, u32 bufferIndex, u32 byteOffset,
                           tStatus2& status) noexcept
    {
        if (status.isFatal())
            return;
        channel._bufferIndex = bufferIndex;
        channel._byteOffset = byteOffset;
    }

    template <typename T>
    static void setShift(tAnalogRawBufferScaler<T>& scaler, u32 shift, tStatus2& status) noexcept
    {
        if (status.isNotFatal())
            scaler._shift = shift;
    }

    template <template <typename> class tLinear, typename T>
    static void setLine(tLinear<T>& scaler, f64 m, f64 b, tStatus2& status) noexcept
    {
        if (status.isFatal())
            return;
        scaler._m = m;
        scaler._b = b;
    }

    template <template <typename> class tPolynomial, typename T>
    static void setCoefficients(tPolynomial<T>& scaler, const std::vector<f64>& coefficients,
                                tStatus2& status) noexcept
    {
        if (status.isFatal())
            return;
        // Inline rather than through the library's helpers, which it does not export.
        try {
            std::vector<f64> copy(coefficients);
            scaler._coefficients.swap(copy);
        } catch (const std::bad_alloc&) {
            status.raiseCode(kStatusOutOfMemory);
        }
    }
};

} // namespace nTARN100
