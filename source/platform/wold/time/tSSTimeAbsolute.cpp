// A point in time: seconds since the Unix epoch in the fixed-point form of tSSTimeValue.
#include "wold/time/tSSTimeAbsolute.h"

#include "wold/time/tFixedPointSeconds.h"

namespace {

using tFixed = tFixedPointSeconds;

// Joins seconds and fraction into one 128-bit count, so that carries, borrows and saturation
// between the two words are settled by the shared arithmetic. The operators below join both
// operands this way, compute once and split the result again.
tInt128 toRaw(i64 seconds, u64 fraction) noexcept
{
    return tFixed::join(seconds, fraction);
}

} // namespace

f64 tSSTimeAbsolute::toSeconds() const noexcept
{
    return tFixed::toDouble(toRaw(_seconds, _fraction));
}

tSSTimeAbsolute& tSSTimeAbsolute::operator+=(const tSSTimeValue& duration) noexcept
{
    // 0.75 s + 0.5 s carries into the seconds: {0, 3 * 2^62} plus {0, 2^63} gives {1, 2^62}.
    const tInt128 sum = tFixed::add(toRaw(_seconds, _fraction),
                                    toRaw(duration.getSeconds(), duration.getFraction()));
    _seconds = tFixed::secondsOf(sum);
    _fraction = tFixed::fractionOf(sum);
    return *this;
}

tSSTimeAbsolute& tSSTimeAbsolute::operator-=(const tSSTimeValue& duration) noexcept
{
    const tInt128 difference = tFixed::subtract(
        toRaw(_seconds, _fraction), toRaw(duration.getSeconds(), duration.getFraction()));
    _seconds = tFixed::secondsOf(difference);
    _fraction = tFixed::fractionOf(difference);
    return *this;
}

tSSTimeValue tSSTimeAbsolute::operator-(const tSSTimeAbsolute& earlier) const noexcept
{
    // A negative distance keeps the floor form: the epoch minus a point 0.25 s after it is {-1, 3
    // * 2^62}.
    const tInt128 difference =
        tFixed::subtract(toRaw(_seconds, _fraction), toRaw(earlier._seconds, earlier._fraction));
    return tSSTimeValue(tFixed::secondsOf(difference), tFixed::fractionOf(difference));
}
