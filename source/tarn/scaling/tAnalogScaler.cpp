// The formats of every analog scaler.
#include "tarn/scaling/tAnalogScaler.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tAnalogScaler);

tAnalogScaler::~tAnalogScaler() = default;

u32 tAnalogScaler::supportsFormat(tScaledDataFormat format, tStatus2& /*status*/) const noexcept
{
    return analogWidth(format) != 0 ? 1 : 0;
}

u32 tAnalogScaler::getScaledDataWidth(tScaledDataFormat format, tStatus2& /*status*/) const noexcept
{
    return analogWidth(format);
}

} // namespace nTARN100
