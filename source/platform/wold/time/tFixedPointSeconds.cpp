// 128-bit arithmetic behind the platform's durations and points in time (not exported).
#include "wold/time/tFixedPointSeconds.h"

#include <bit>
#include <cmath>

// Does saturating arithmetic on signed 128-bit counts of 2^-64 s and converts between such counts
// and doubles. No state is kept, so the functions can be called in any order. Doubles are first
// split by decompose into an odd integer and a power of two, which keeps them exact until one
// final rounding, either in fromDouble or, when the double serves as a divisor, in
// roundedQuotient.
tInt128 tFixedPointSeconds::add(tInt128 a, tInt128 b) noexcept
{
    tInt128 sum = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? kMaximum : kMinimum;
    return sum;
}

tInt128 tFixedPointSeconds::subtract(tInt128 a, tInt128 b) noexcept
{
    tInt128 difference = 0;
    // A difference overflows only when the signs differ, so a negative b means the top was passed:
    // 0 - kMinimum gives kMaximum.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? kMaximum : kMinimum;
    return difference;
}

tInt128 tFixedPointSeconds::multiply(tInt128 value, u64 count) noexcept
{
    tInt128 product = 0;
    if (__builtin_mul_overflow(value, static_cast<tInt128>(count), &product))
        return value > 0 ? kMaximum : kMinimum;
    return product;
}

tInt128 tFixedPointSeconds::negate(tInt128 value) noexcept
{
    // The range has one more negative value than positive ones, so -kMinimum would overflow.
    return value == kMinimum ? kMaximum : -value;
}

bool tFixedPointSeconds::fromDouble(f64 seconds, tInt128& result) noexcept
{
    result = 0;
    if (std::isnan(seconds))
        return false;
    const bool negative = std::signbit(seconds);
    if (std::isinf(seconds)) {
        result = negative ? kMinimum : kMaximum;
        return false;
    }
    u64 mantissa = 0;
    i32 exponent = 0;
    if (!decompose(std::fabs(seconds), mantissa, exponent))
        return true; // zero of either sign
    // |seconds| * 2^64 = mantissa * 2^shift
    const i32 shift = exponent + 64;
    tUInt128 magnitude = 0;
    if (shift >= 0) {
        // The width is checked before shifting, since a shift would silently lose high bits. 1.0
        // has mantissa 1 and shift 64, needs 65 bits and fits; -2^63 has shift 127, needs 128 bits
        // and passes only through the negative case.
        const i32 bits = 64 - std::countl_zero(mantissa);
        // The magnitude 2^127 is representable only as the negative end of the range.
        const bool fits = bits + shift <= 127 || (negative && bits + shift == 128 && mantissa == 1);
        if (!fits) {
            result = negative ? kMinimum : kMaximum;
            return false;
        }
        magnitude = static_cast<tUInt128>(mantissa) << shift;
    } else {
        const i32 drop = -shift;
        // This return also keeps the 64-bit shifts below narrower than their operand, as wider
        // ones are undefined.
        if (drop >= 64)
            return true; // below half a unit: rounds to 0
        const u64 kept = mantissa >> drop;
        const u64 rest = mantissa & ((u64{1} << drop) - 1);
        const u64 half = u64{1} << (drop - 1);
        // Ties go to the even neighbour: 1.5 units (mantissa 3, drop 1) keeps 1 and rounds up to
        // 2, while 2.5 units (mantissa 5) stays at 2.
        magnitude = kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
    }
    // Negating magnitude - 1 and then subtracting 1 reaches kMinimum without ever forming +2^127;
    // a magnitude of 0 still comes out as 0.
    result = negative ? -static_cast<tInt128>(magnitude - 1) - 1 : static_cast<tInt128>(magnitude);
    return true;
}

f64 tFixedPointSeconds::toDouble(tInt128 value) noexcept
{
    // One rounding in the integer-to-double conversion; scaling by 2^-64 is exact.
    return std::ldexp(static_cast<f64>(value), -64);
}

bool tFixedPointSeconds::decompose(f64 value, u64& oddMantissa, i32& exponent) noexcept
{
    // Written as a negated comparison so that NaN, which compares false, is rejected too.
    if (!(value > 0.0) || std::isinf(value))
        return false;
    const u64 bits = std::bit_cast<u64>(value);
    const u64 biased = (bits >> 52) & 0x7FF;
    u64 mantissa = bits & ((u64{1} << 52) - 1);
    // Subnormals have no implicit leading bit and share this fixed power; normal values get the
    // bit added and use the biased exponent less 1075 (bias 1023 plus 52 mantissa bits).
    i32 power = -1074;
    if (biased != 0) {
        mantissa |= u64{1} << 52;
        power = static_cast<i32>(biased) - 1075;
    }
    // The value is above zero, so the mantissa has a set bit and the shift stays below 64. 48000.0
    // becomes 375 * 2^7.
    const i32 zeros = std::countr_zero(mantissa);
    oddMantissa = mantissa >> zeros;
    exponent = power + zeros;
    return true;
}

bool tFixedPointSeconds::roundedQuotient(u64 numerator, i32 shift, u64 divisor,
                                         tUInt128& result) noexcept
{
    constexpr tUInt128 kLimit = tUInt128{1} << 127;
    tUInt128 quotient = 0;
    tUInt128 remainder = 0;
    tUInt128 fullDivisor = divisor;
    if (shift >= 0) {
        // Long division of numerator followed by `shift` zero bits; the remainder stays below
        // the divisor, so doubling it never overflows.
        quotient = numerator / divisor;
        remainder = numerator % divisor;
        for (i32 i = 0; i < shift; ++i) {
            // Tested before doubling, so the quotient cannot pass 2^127 inside the loop.
            if (quotient >= kLimit / 2)
                return false;
            quotient <<= 1;
            remainder <<= 1;
            if (remainder >= divisor) {
                remainder -= divisor;
                quotient |= 1;
            }
        }
    } else {
        // Divisor times 2^-shift exceeds twice any 64-bit numerator once -shift reaches 65.
        if (-shift >= 65) {
            result = 0;
            return true;
        }
        fullDivisor = static_cast<tUInt128>(divisor) << -shift;
        quotient = numerator / fullDivisor;
        remainder = numerator % fullDivisor;
    }
    const tUInt128 twice = remainder * 2;
    // 5 / 2 leaves remainder 1, an exact tie, and stays at the even 2; 7 / 2 goes from 3 to 4.
    if (twice > fullDivisor || (twice == fullDivisor && (quotient & 1) != 0))
        ++quotient;
    // Rounding up may itself have reached 2^127, so the limit is tested again.
    if (quotient >= kLimit)
        return false;
    result = quotient;
    return true;
}
