// The lookup of the table scalers: piecewise-linear between the points, held at both ends.
#include "scaling/tTableScalerSupport.h"

#include "scaling/tScalingLoops.h"

#include <cmath>

namespace nTARN100 {

using nScalingLoops::load;
using nScalingLoops::store;

namespace {

// The end tests come first, so inside the table the scan stops at the last X at the latest; the
// bound on i also keeps tables that are not monotonic (or hold NaN) inside the X values.
TARN_SCALING_INLINE f64 lookupOne(const tTableView& t, f64 x) noexcept
{
    const u32 last = t.xCount - 1;
    const f64 lastY = t.y[t.yCount - 1];
    u32 i = 1;
    if (t.ascending != 0) {
        if (x <= t.firstX || std::isnan(x)) // NaN holds the first Y
            return t.y[0];
        if (x >= t.lastX)
            return lastY;
        while (i < last && x > t.x[i])
            ++i;
    } else {
        if (x >= t.firstX)
            return t.y[0];
        if (x <= t.lastX || std::isnan(x)) // NaN holds the last Y
            return lastY;
        // A one-point table whose X is NaN gets here: there is nothing to interpolate.
        if (last == 0)
            return t.y[0];
        while (i < last && x < t.x[i])
            ++i;
    }
    const f64 x0 = t.x[i - 1];
    const f64 x1 = t.x[i];
    const f64 y0 = t.y[i - 1];
    const f64 y1 = t.y[i];
    const f64 fraction = (x - x0) / (x1 - x0);
    return (y1 - y0) * fraction + y0;
}

} // namespace

f64 tTableScalerSupport::lookup(const tTableView& table, f64 x) noexcept
{
    return lookupOne(table, x);
}

void tTableScalerSupport::lookupInPlace(const tTableView& table, u8* scaled, u32 stride,
                                        u32 count) noexcept
{
    for (u32 k = 0; k < count; ++k) {
        u8* p = scaled + std::size_t{k} * stride;
        store<f64>(p, lookupOne(table, load<f64>(p)));
    }
}

void tTableScalerSupport::lookupInto(const tTableView& table, f64* out, const u8* scaled,
                                     u32 stride, u32 count) noexcept
{
    for (u32 k = 0; k < count; ++k)
        out[k] = lookupOne(table, load<f64>(scaled + std::size_t{k} * stride));
}

} // namespace nTARN100
