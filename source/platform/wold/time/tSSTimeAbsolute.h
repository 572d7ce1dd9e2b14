// A point in time: seconds since the Unix epoch in the fixed-point form of tSSTimeValue.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/time/tSSTimeValue.h"

#include <compare>

// Same representation and range as tSSTimeValue, counted from 1970-01-01 00:00:00 UTC.
// Moving a point by a duration and the distance between two points are exact inside the
// range and saturate beyond it.
class TARN_PLATFORM_EXPORT tSSTimeAbsolute
{
public:
    // The epoch.
    constexpr tSSTimeAbsolute() noexcept = default;
    constexpr tSSTimeAbsolute(i64 seconds, u64 fraction) noexcept
        : _seconds(seconds), _fraction(fraction)
    {}
    // The point that lies sinceEpoch after the epoch.
    constexpr explicit tSSTimeAbsolute(const tSSTimeValue& sinceEpoch) noexcept
        : _seconds(sinceEpoch.getSeconds()), _fraction(sinceEpoch.getFraction())
    {}

    constexpr i64 getSeconds() const noexcept { return _seconds; }
    constexpr u64 getFraction() const noexcept { return _fraction; }
    constexpr tSSTimeValue sinceEpoch() const noexcept { return tSSTimeValue(_seconds, _fraction); }
    // Seconds since the epoch, the nearest double.
    f64 toSeconds() const noexcept;

    tSSTimeAbsolute& operator+=(const tSSTimeValue& duration) noexcept;
    tSSTimeAbsolute& operator-=(const tSSTimeValue& duration) noexcept;
    // The duration from earlier to this point (negative when earlier lies after it).
    tSSTimeValue operator-(const tSSTimeAbsolute& earlier) const noexcept;

    constexpr bool operator==(const tSSTimeAbsolute&) const noexcept = default;
    constexpr std::strong_ordering operator<=>(const tSSTimeAbsolute&) const noexcept = default;

private:
    i64 _seconds = 0;  // whole seconds since the epoch, rounded towards minus infinity
    u64 _fraction = 0; // units of 2^-64 s added to _seconds
};

inline tSSTimeAbsolute operator+(tSSTimeAbsolute point, const tSSTimeValue& duration) noexcept
{
    return point += duration;
}

inline tSSTimeAbsolute operator+(const tSSTimeValue& duration, tSSTimeAbsolute point) noexcept
{
    return point += duration;
}

inline tSSTimeAbsolute operator-(tSSTimeAbsolute point, const tSSTimeValue& duration) noexcept
{
    return point -= duration;
}
