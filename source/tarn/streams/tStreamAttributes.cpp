// The plain holder of the timing of delivered samples.
#include "tarn/streams/tStreamAttributes.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(tStreamAttributes);

tStreamAttributes::tStreamAttributes(tStatus2& /*status*/) noexcept {}

tStreamAttributes::~tStreamAttributes() = default;

void tStreamAttributes::setT0(const tSSTimeAbsolute& t0, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _t0 = t0;
}

void tStreamAttributes::setDT(const tSSTimeValue& dt, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _dt = dt;
}

const tSSTimeAbsolute& tStreamAttributes::getT0(tStatus2& /*status*/) const noexcept
{
    return _t0;
}

const tSSTimeValue& tStreamAttributes::getDT(tStatus2& /*status*/) const noexcept
{
    return _dt;
}

} // namespace nTARN100
