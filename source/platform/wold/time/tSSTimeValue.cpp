// A duration: signed fixed point with 64 fractional bits of a second, exact arithmetic.
#include "wold/time/tSSTimeValue.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/time/tFixedPointSeconds.h"

namespace {

using tFixed = tFixedPointSeconds;

// Splits a raw 128-bit count back into the floor seconds and the fraction, the last step of the
// operators and of the factories that compute in raw form.
tSSTimeValue fromRaw(tInt128 value) noexcept
{
    return tSSTimeValue(tFixed::secondsOf(value), tFixed::fractionOf(value));
}

tInt128 toRaw(const tSSTimeValue& value) noexcept
{
    return tFixed::join(value.getSeconds(), value.getFraction());
}

// A null status drops the code, so callers can pass their pointer on unchecked.
void raise(i32* status, i32 code) noexcept
{
    if (status != nullptr)
        *status = mergeStatusCodes(*status, code);
}

// The odd mantissa and power of two of a rate whose period is representable and non-zero.
bool decomposeRate(f64 samplesPerSecond, u64& oddMantissa, i32& exponent) noexcept
{
    if (!tFixed::decompose(samplesPerSecond, oddMantissa, exponent))
        return false;
    tUInt128 period = 0;
    // With the rate as m * 2^e, the period in units of 2^-64 s is 2^(64 - e) / m. A rate of 2^64
    // gives 1 unit; 2^65 gives half a unit, which ties to 0 and is refused.
    return tFixed::roundedQuotient(1, 64 - exponent, oddMantissa, period) && period != 0;
}

} // namespace

tSSTimeValue tSSTimeValue::fromSeconds(f64 seconds, i32* status) noexcept
{
    if (status != nullptr && *status < 0)
        return tSSTimeValue();
    tInt128 value = 0;
    // On failure value still holds 0 or the saturated end, and that is returned along with the
    // raised code.
    if (!tFixed::fromDouble(seconds, value))
        raise(status, kStatusInvalidParameter);
    return fromRaw(value);
}

tSSTimeValue tSSTimeValue::fromNanoseconds(i64 nanoseconds) noexcept
{
    constexpr i64 kPerSecond = 1000000000;
    i64 seconds = nanoseconds / kPerSecond;
    i64 rest = nanoseconds % kPerSecond;
    // Division truncates towards zero, but the fraction must not be negative: -1 ns becomes -1 s
    // plus 999999999 ns.
    if (rest < 0) {
        rest += kPerSecond;
        --seconds;
    }
    // rest * 2^64 / 10^9 stays below 2^64 - 2^34 after rounding, so it never carries.
    const tUInt128 scaled = static_cast<tUInt128>(static_cast<u64>(rest)) << 64;
    // Adding half the divisor first makes the truncating division round to nearest; 500000000 ns
    // gives exactly 2^63.
    const u64 fraction = static_cast<u64>((scaled + kPerSecond / 2) / kPerSecond);
    return tSSTimeValue(seconds, fraction);
}

tSSTimeValue tSSTimeValue::fromSampleRate(f64 samplesPerSecond, i32* status) noexcept
{
    if (status != nullptr && *status < 0)
        return tSSTimeValue();
    u64 mantissa = 0;
    i32 exponent = 0;
    if (!decomposeRate(samplesPerSecond, mantissa, exponent)) {
        raise(status, kStatusInvalidParameter);
        return tSSTimeValue();
    }
    tUInt128 period = 0;
    // The result needs no check, because decomposeRate has already made this same call
    // successfully.
    tFixed::roundedQuotient(1, 64 - exponent, mantissa, period);
    return fromRaw(static_cast<tInt128>(period));
}

tSSTimeValue tSSTimeValue::fromSampleCount(u64 count, f64 samplesPerSecond, i32* status) noexcept
{
    if (status != nullptr && *status < 0)
        return tSSTimeValue();
    u64 mantissa = 0;
    i32 exponent = 0;
    if (!decomposeRate(samplesPerSecond, mantissa, exponent)) {
        raise(status, kStatusInvalidParameter);
        return tSSTimeValue();
    }
    tUInt128 time = 0;
    // The rate has passed its check, so failure here means only that the time is too long; it
    // saturates without raising a code. For 48000 samples at 48000.0 the quotient is 48000 * 2^57
    // / 375 = 2^64, exactly 1 s.
    if (!tFixed::roundedQuotient(count, 64 - exponent, mantissa, time))
        return maximum();
    return fromRaw(static_cast<tInt128>(time));
}

f64 tSSTimeValue::toSeconds() const noexcept
{
    return tFixed::toDouble(toRaw(*this));
}

tSSTimeValue& tSSTimeValue::operator+=(const tSSTimeValue& other) noexcept
{
    // Both operands are read into raw form before the assignment, so adding a value to itself
    // works.
    return *this = fromRaw(tFixed::add(toRaw(*this), toRaw(other)));
}

tSSTimeValue& tSSTimeValue::operator-=(const tSSTimeValue& other) noexcept
{
    return *this = fromRaw(tFixed::subtract(toRaw(*this), toRaw(other)));
}

tSSTimeValue& tSSTimeValue::operator*=(u64 count) noexcept
{
    return *this = fromRaw(tFixed::multiply(toRaw(*this), count));
}

tSSTimeValue tSSTimeValue::operator-() const noexcept
{
    // Negation acts on the joined count because the words cannot be negated separately: 0.25 s,
    // {0, 2^62}, becomes {-1, 3 * 2^62}.
    return fromRaw(tFixed::negate(toRaw(*this)));
}
