// A duration: signed fixed point with 64 fractional bits of a second, exact arithmetic.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <compare>

// The value is seconds + fraction * 2^-64, where seconds is the floor: -0.25 s is stored as
// {-1, 3 * 2^62}. The range is [-2^63 s, 2^63 s - 2^-64 s]. Sums, differences and products
// are exact inside the range; results beyond it saturate at maximum() or minimum() (so a
// saturated value stays saturated under further additions of the same sign).
class TARN_PLATFORM_EXPORT tSSTimeValue
{
public:
    constexpr tSSTimeValue() noexcept = default;
    constexpr tSSTimeValue(i64 seconds, u64 fraction) noexcept
        : _seconds(seconds), _fraction(fraction)
    {}

    // Exact for every double that is a multiple of 2^-64 s inside the range; finer values
    // round to the nearest unit (ties to even). NaN gives 0, infinities and values outside
    // the range saturate; both raise -50001. Does nothing but return 0 when *status holds an
    // error. status may be null.
    static tSSTimeValue fromSeconds(f64 seconds, i32* status = nullptr) noexcept;
    // Nanoseconds rounded to the nearest 2^-64 s.
    static tSSTimeValue fromNanoseconds(i64 nanoseconds) noexcept;
    // The sample period 1 / samplesPerSecond, rounded once to the nearest 2^-64 s. A rate that
    // is zero, negative, NaN or infinite, or whose period lies outside the range or rounds to
    // zero (rates above 2^65 per second), gives 0 and raises -50001. status may be null.
    static tSSTimeValue fromSampleRate(f64 samplesPerSecond, i32* status) noexcept;
    // count / samplesPerSecond with a single rounding, so the time of sample n does not carry
    // n rounding errors of the period: fromSampleCount(48000, 48000.0) is exactly 1 s. The rate
    // is checked as in fromSampleRate; a result beyond the range saturates at maximum().
    static tSSTimeValue fromSampleCount(u64 count, f64 samplesPerSecond, i32* status) noexcept;

    static constexpr tSSTimeValue maximum() noexcept
    {
        return tSSTimeValue(static_cast<i64>(~u64{0} >> 1), ~u64{0});
    }
    static constexpr tSSTimeValue minimum() noexcept
    {
        return tSSTimeValue(-static_cast<i64>(~u64{0} >> 1) - 1, 0);
    }

    constexpr i64 getSeconds() const noexcept { return _seconds; }
    constexpr u64 getFraction() const noexcept { return _fraction; }
    // The nearest double.
    f64 toSeconds() const noexcept;

    tSSTimeValue& operator+=(const tSSTimeValue& other) noexcept;
    tSSTimeValue& operator-=(const tSSTimeValue& other) noexcept;
    // Scales by a sample count, exactly or saturated.
    tSSTimeValue& operator*=(u64 count) noexcept;
    // minimum() negates to maximum().
    tSSTimeValue operator-() const noexcept;

    constexpr bool operator==(const tSSTimeValue&) const noexcept = default;
    // The floor representation orders exactly like the value: seconds first, then fraction.
    constexpr std::strong_ordering operator<=>(const tSSTimeValue&) const noexcept = default;

private:
    i64 _seconds = 0;  // whole seconds, rounded towards minus infinity
    u64 _fraction = 0; // units of 2^-64 s added to _seconds
};

inline tSSTimeValue operator+(tSSTimeValue a, const tSSTimeValue& b) noexcept
{
    return a += b;
}

inline tSSTimeValue operator-(tSSTimeValue a, const tSSTimeValue& b) noexcept
{
    return a -= b;
}

inline tSSTimeValue operator*(tSSTimeValue value, u64 count) noexcept
{
    return value *= count;
}

inline tSSTimeValue operator*(u64 count, tSSTimeValue value) noexcept
{
    return value *= count;
}
