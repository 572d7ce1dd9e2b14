// The straight line that maps one channel's raw values to engineering values (or back).
#pragma once

#include "tarn/export.h"
#include "tarn/streams/tDataType.h"
#include "wold/base/types.h"

namespace nTARN100 {

// value = raw * m + b on input; raw = round(value * m + b) on output, as the format-changing
// linear scalers compute it (product first, then sum).
struct TARN_EXPORT tChannelLine
{
    f64 m = 1.0;
    f64 b = 0.0;

    // The input line that maps the raw type's full scale to -range .. +range: a signed type's
    // largest value to +range (raw * range / max), an unsigned type centred on half its largest
    // value (0 to -range, max to +range). The identity for a type other than u8 .. i32.
    static tChannelLine fullScale(tDataType rawType, f64 range) noexcept;

    // The line that undoes this one: raw = value / m - b / m, for the output twin of an input
    // strategy. m must not be 0.
    tChannelLine inverse() const noexcept { return tChannelLine{1.0 / m, -b / m}; }

    bool operator==(const tChannelLine& other) const noexcept
    {
        return m == other.m && b == other.b;
    }
};

} // namespace nTARN100
