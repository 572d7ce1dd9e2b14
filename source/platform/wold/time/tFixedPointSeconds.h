// 128-bit arithmetic behind the platform's durations and points in time (not exported).
#pragma once

#include "wold/base/types.h"

__extension__ typedef __int128 tInt128;
__extension__ typedef unsigned __int128 tUInt128;

// A time is one signed 128-bit count of 2^-64 s: the upper word holds the whole seconds (the
// floor, so negative times have a positive fraction), the lower word the fraction. Every
// operation saturates at the ends of the range instead of wrapping.
class tFixedPointSeconds
{
public:
    static constexpr tInt128 kMaximum = static_cast<tInt128>(~tUInt128{0} >> 1);
    static constexpr tInt128 kMinimum = -kMaximum - 1;

    static tInt128 join(i64 seconds, u64 fraction) noexcept
    {
        return static_cast<tInt128>((static_cast<tUInt128>(static_cast<u64>(seconds)) << 64) |
                                    fraction);
    }
    static i64 secondsOf(tInt128 value) noexcept { return static_cast<i64>(value >> 64); }
    static u64 fractionOf(tInt128 value) noexcept { return static_cast<u64>(value); }

    static tInt128 add(tInt128 a, tInt128 b) noexcept;
    static tInt128 subtract(tInt128 a, tInt128 b) noexcept;
    static tInt128 multiply(tInt128 value, u64 count) noexcept;
    static tInt128 negate(tInt128 value) noexcept;

    // The nearest multiple of 2^-64 s to a double (ties to even). NaN gives 0 and values outside
    // the range saturate; both return false.
    static bool fromDouble(f64 seconds, tInt128& result) noexcept;
    static f64 toDouble(tInt128 value) noexcept;

    // Splits a positive finite double into an odd mantissa and a power of two; false for zero,
    // negative, infinite and NaN values.
    static bool decompose(f64 value, u64& oddMantissa, i32& exponent) noexcept;

    // round(numerator * 2^shift / divisor), ties to even, for divisor >= 1. Returns false when
    // the result does not fit below 2^127.
    static bool roundedQuotient(u64 numerator, i32 shift, u64 divisor, tUInt128& result) noexcept;
};
