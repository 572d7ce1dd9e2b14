// Durations and points in time: exact 2^-64 s arithmetic, conversions, saturation, wall clock.
#include "wold/time/tSSTimeAbsolute.h"
#include "wold/time/tSSTimeValue.h"
#include "wold/time/tWOLDSysInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>

// Checks durations and points in time held as signed whole seconds plus an unsigned fraction
// counted in units of 2^-64 s. The fraction always adds upwards, so -0.5 s is the pair (-1, 2^63).
// Tables cover conversion from doubles, sample rates and products; single tests cover sums, order,
// saturation and the wall clock. Expected values are written out as pairs or worked out separately
// in 128-bit integers, which this type and fromUnits provide, so that a difference of one unit
// shows.
__extension__ typedef unsigned __int128 tWide;

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace below. It prints the raw pair because two values one unit apart can look the same as
// doubles.
void PrintTo(const tSSTimeValue& value, std::ostream* out)
{
    *out << "{" << value.getSeconds() << " s, " << value.getFraction() << " / 2^64}";
}

void PrintTo(const tSSTimeAbsolute& value, std::ostream* out)
{
    *out << "{" << value.getSeconds() << " s, " << value.getFraction() << " / 2^64 since epoch}";
}

namespace {

// As a fraction, one unit short of a full second; as a count, the largest u64.
constexpr u64 kAllOnes = ~u64{0};
// As a fraction, half a second; as a count, 2^63, one more than the largest i64.
constexpr u64 kHalf = u64{1} << 63;
constexpr i64 kMostSeconds = std::numeric_limits<i64>::max();
constexpr i64 kLeastSeconds = std::numeric_limits<i64>::min();
constexpr f64 kNaN = std::numeric_limits<f64>::quiet_NaN();
constexpr f64 kInfinity = std::numeric_limits<f64>::infinity();

// A value held as an unsigned count of 2^-64 s (non-negative values only).
tSSTimeValue fromUnits(tWide units)
{
    // The upper 64 bits are the whole seconds and the lower 64 the fraction: 3 * 2^63 units give
    // (1, kHalf). A count of 2^127 or more would come out with negative seconds.
    return tSSTimeValue(static_cast<i64>(units >> 64), static_cast<u64>(units));
}

f64 unitsOf(f64 multiple)
{
    // ldexp only changes the exponent, so 1.5 or 2.5 units are held exactly and the tie cases in
    // the table are true ties.
    return std::ldexp(multiple, -64);
}

struct tSecondsCase
{
    const char* name;
    f64 seconds;
    i64 expectedSeconds;
    // Counts up from expectedSeconds for negative inputs too: -0.25 s is -1 s plus three quarters,
    // 3 * 2^62 units.
    u64 expectedFraction;
    i32 expectedStatus;
};

class tFromSecondsTest : public ::testing::TestWithParam<tSecondsCase>
{
};

TEST_P(tFromSecondsTest, GivesTheNearestUnitOrAClearError)
{
    const tSecondsCase& c = GetParam();
    i32 status = 0;
    const tSSTimeValue value = tSSTimeValue::fromSeconds(c.seconds, &status);
    EXPECT_EQ(value, tSSTimeValue(c.expectedSeconds, c.expectedFraction));
    EXPECT_EQ(status, c.expectedStatus);
    // Every representable double survives the round trip unchanged.
    const f64 units = std::ldexp(c.seconds, 64);
    // Only doubles that are a whole number of units can come back unchanged; 1.5 units, for
    // example, has become 2.
    if (c.expectedStatus == 0 && units == std::floor(units)) {
        EXPECT_EQ(value.toSeconds(), c.seconds);
    }
}

// The range cases follow the spacing of doubles: just below 2^63 they lie 1024 apart, so 2^63 -
// 1024 is the largest that fits, and just beyond -2^63 they lie 2048 apart. The double 0.1 has its
// last bit at 2^-56 s, a whole number of units, so it converts without rounding.
INSTANTIATE_TEST_SUITE_P(
    Table, tFromSecondsTest,
    ::testing::Values(
        tSecondsCase{"Zero", 0.0, 0, 0, 0}, tSecondsCase{"NegativeZero", -0.0, 0, 0, 0},
        tSecondsCase{"One", 1.0, 1, 0, 0}, tSecondsCase{"Half", 0.5, 0, kHalf, 0},
        tSecondsCase{"MinusHalf", -0.5, -1, kHalf, 0},
        tSecondsCase{"MinusQuarter", -0.25, -1, 3 * (u64{1} << 62), 0},
        tSecondsCase{"OneUnit", unitsOf(1), 0, 1, 0},
        tSecondsCase{"MinusOneUnit", unitsOf(-1), -1, kAllOnes, 0},
        tSecondsCase{"OneTenthIsExact", 0.1, 0, 0x1999999999999a00, 0},
        tSecondsCase{"WholeAndFraction", 123456789.125, 123456789, u64{1} << 61, 0},
        tSecondsCase{"TieRoundsUpToEven", unitsOf(1.5), 0, 2, 0},
        tSecondsCase{"TieRoundsDownToEven", unitsOf(2.5), 0, 2, 0},
        tSecondsCase{"HalfUnitRoundsToZero", unitsOf(0.5), 0, 0, 0},
        tSecondsCase{"AboveHalfUnitRoundsUp", unitsOf(0.75), 0, 1, 0},
        tSecondsCase{"NegativeBelowHalfUnitIsZero", -1e-30, 0, 0, 0},
        tSecondsCase{"SmallestSubnormal", std::numeric_limits<f64>::denorm_min(), 0, 0, 0},
        tSecondsCase{"LargestBelowTheRange", std::ldexp(1.0, 63) - 1024.0, kMostSeconds - 1023, 0,
                     0},
        tSecondsCase{"LeastOfTheRange", -std::ldexp(1.0, 63), kLeastSeconds, 0, 0},
        tSecondsCase{"AboveTheRange", std::ldexp(1.0, 63), kMostSeconds, kAllOnes, -50001},
        tSecondsCase{"BelowTheRange", -std::ldexp(1.0, 63) - 2048.0, kLeastSeconds, 0, -50001},
        tSecondsCase{"Huge", 1e300, kMostSeconds, kAllOnes, -50001},
        tSecondsCase{"PlusInfinity", kInfinity, kMostSeconds, kAllOnes, -50001},
        tSecondsCase{"MinusInfinity", -kInfinity, kLeastSeconds, 0, -50001},
        tSecondsCase{"NaN", kNaN, 0, 0, -50001}),
    [](const ::testing::TestParamInfo<tSecondsCase>& caseInfo) { return caseInfo.param.name; });

TEST(tSSTimeValueTest, FromSecondsKeepsAnErrorAndTakesNullStatus)
{
    // A status that already holds an error makes the call return zero and leaves the code alone,
    // so the first error of a chain survives.
    i32 status = -7;
    EXPECT_EQ(tSSTimeValue::fromSeconds(2.0, &status), tSSTimeValue());
    EXPECT_EQ(status, -7);
    EXPECT_EQ(tSSTimeValue::fromSeconds(kNaN), tSSTimeValue());
    EXPECT_EQ(tSSTimeValue::fromSeconds(2.0), tSSTimeValue(2, 0));
}

// The exact period of a rate, from the rate's exact value m * 2^e as u128 arithmetic:
// round(2^(64 - e) / m) with m odd, so there are no ties.
tSSTimeValue referencePeriod(f64 rate)
{
    int exponent = 0;
    const f64 mantissa = std::frexp(rate, &exponent);
    // The mantissa lies in [0.5, 1), so 53 bits make it a whole number. For rate 3 it is 0.75 with
    // exponent 2, giving m = 3 * 2^51 and exponent -51; the loop then strips the twos down to m =
    // 3 and exponent 0. The rate must be positive, as the loop would not end for m = 0.
    u64 m = static_cast<u64>(std::ldexp(mantissa, 53));
    exponent -= 53;
    while (m % 2 == 0) {
        m /= 2;
        ++exponent;
    }
    const int shift = 64 - exponent;
    // Keeps the shift below defined and leaves room in 128 bits for adding m / 2.
    EXPECT_TRUE(shift >= 0 && shift < 127) << "rate outside the reference's range";
    const tWide numerator = tWide{1} << shift;
    // Adding half the divisor turns the truncating division into rounding to nearest. For rate 3
    // this is (2^64 + 1) / 3 = 6148914691236517205, the true quotient being a third of a unit
    // higher.
    return fromUnits((numerator + m / 2) / m);
}

class tSampleRateTest : public ::testing::TestWithParam<f64>
{
};

TEST_P(tSampleRateTest, PeriodIsTheNearestUnitToOneOverTheRate)
{
    const f64 rate = GetParam();
    i32 status = 0;
    const tSSTimeValue period = tSSTimeValue::fromSampleRate(rate, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(period, referencePeriod(rate));
    // One sample must last exactly one period, so the two functions have to round alike.
    EXPECT_EQ(tSSTimeValue::fromSampleCount(1, rate, &status), period);
    // Within half a unit of the true period, seen through doubles.
    EXPECT_NEAR(period.toSeconds() * rate, 1.0, std::ldexp(rate, -64) + 1e-15);
}

// Rates such as 0.3 have no exact double; both sides work from the value the double really holds,
// not from the decimal.
INSTANTIATE_TEST_SUITE_P(Rates, tSampleRateTest,
                         ::testing::Values(1.0, 3.0, 7.0, 1000.0, 44100.0, 48000.0, 1e6, 12.5e6,
                                           0.5, 2.5, 0.3, 1.0 / 3.0, 1e-3, 1e18));

TEST(tSSTimeValueTest, PeriodsOfPowerOfTwoRatesAreExact)
{
    i32 status = 0;
    EXPECT_EQ(tSSTimeValue::fromSampleRate(0.5, &status), tSSTimeValue(2, 0));
    EXPECT_EQ(tSSTimeValue::fromSampleRate(0.25, &status), tSSTimeValue(4, 0));
    // 1/1024 s is 2^-10 s, which is 2^54 units.
    EXPECT_EQ(tSSTimeValue::fromSampleRate(1024.0, &status), tSSTimeValue(0, u64{1} << 54));
    // The period is exactly one unit, the smallest duration above zero.
    EXPECT_EQ(tSSTimeValue::fromSampleRate(std::ldexp(1.0, 64), &status), tSSTimeValue(0, 1));
    EXPECT_EQ(tSSTimeValue::fromSampleRate(std::ldexp(1.0, -62), &status),
              tSSTimeValue(i64{1} << 62, 0));
    // Two thirds of a unit rounds up to one.
    EXPECT_EQ(tSSTimeValue::fromSampleRate(3.0 * std::ldexp(1.0, 63), &status), tSSTimeValue(0, 1));
    EXPECT_EQ(status, 0);
}

class tBadSampleRateTest : public ::testing::TestWithParam<f64>
{
};

TEST_P(tBadSampleRateTest, GivesZeroAndInvalidParameter)
{
    i32 status = 0;
    EXPECT_EQ(tSSTimeValue::fromSampleRate(GetParam(), &status), tSSTimeValue());
    EXPECT_EQ(status, -50001);
    // Without this the error left by the first call would by itself make the second return zero,
    // and the rate would go untested.
    status = 0;
    EXPECT_EQ(tSSTimeValue::fromSampleCount(10, GetParam(), &status), tSSTimeValue());
    EXPECT_EQ(status, -50001);
}

// Zero, negative, NaN and infinite rates; a period of 2^63 s or more; a period below half a
// unit (rates above 2^65 per second).
INSTANTIATE_TEST_SUITE_P(Rates, tBadSampleRateTest,
                         ::testing::Values(0.0, -0.0, -1.0, -48000.0, kNaN, kInfinity, -kInfinity,
                                           std::ldexp(1.0, -63), 1e-300,
                                           std::numeric_limits<f64>::denorm_min(),
                                           std::ldexp(1.0, 65), 1e300));

TEST(tSSTimeValueTest, SampleCountTimesAreRoundedOnceNotPerSample)
{
    i32 status = 0;
    for (f64 rate : {1000.0, 3.0, 44100.0, 48000.0, 1e6}) {
        // As many samples as the rate must last exactly one second. At rate 3 the period is
        // rounded down by a third of a unit, so adding three periods would end one unit short.
        const u64 count = static_cast<u64>(rate);
        EXPECT_EQ(tSSTimeValue::fromSampleCount(count, rate, &status), tSSTimeValue(1, 0)) << rate;
    }
    EXPECT_EQ(tSSTimeValue::fromSampleCount(0, 48000.0, &status), tSSTimeValue());
    EXPECT_EQ(tSSTimeValue::fromSampleCount(7, 0.5, &status), tSSTimeValue(14, 0));
    // round((10^9 + 1) * 2^64 / 3), with 2^64 = 1 (mod 3) so no tie
    const u64 count = 1000000001;
    const tWide scaled = static_cast<tWide>(count) << 64;
    // The count leaves 2 when divided by 3, and so does scaled; the true quotient ends in two
    // thirds, and adding 1 before dividing rounds it up.
    EXPECT_EQ(tSSTimeValue::fromSampleCount(count, 3.0, &status), fromUnits((scaled + 1) / 3));
    // About 1.8e25 s, far beyond 2^63 s. A time that is too long saturates without an error,
    // unlike a rate that is refused, so status is still 0 below.
    EXPECT_EQ(tSSTimeValue::fromSampleCount(kAllOnes, 1e-6, &status), tSSTimeValue::maximum());
    EXPECT_EQ(status, 0);
}

TEST(tSSTimeValueTest, PeriodTimesCountCarriesOneRoundingPerSample)
{
    // round(2^64 / 1000) lies 0.384 units above 1 ms, so 1000 periods lie 384 units above 1 s;
    // fromSampleCount avoids that drift.
    i32 status = 0;
    const tSSTimeValue period = tSSTimeValue::fromSampleRate(1000.0, &status);
    // The 500 is half the divisor, for rounding to nearest.
    const tWide exactPeriod = ((tWide{1} << 64) + 500) / 1000;
    EXPECT_EQ(period, fromUnits(exactPeriod));
    EXPECT_EQ(period * 1000, tSSTimeValue(1, 384));
    EXPECT_EQ(1000 * period, period * 1000);
    EXPECT_EQ(status, 0);
}

TEST(tSSTimeValueTest, FromNanosecondsRoundsToTheNearestUnit)
{
    // 2^64 / 10^9 = 18446744073.709... units per nanosecond
    EXPECT_EQ(tSSTimeValue::fromNanoseconds(1), tSSTimeValue(0, 18446744074));
    // One nanosecond below zero is -1 s plus 2^64 - 18446744074 units. 2^64 does not fit in a u64,
    // so it is written as kAllOnes with the missing 1 added last.
    EXPECT_EQ(tSSTimeValue::fromNanoseconds(-1), tSSTimeValue(-1, kAllOnes - 18446744074 + 1));
    EXPECT_EQ(tSSTimeValue::fromNanoseconds(1000000000), tSSTimeValue(1, 0));
    // -1.5 s is stored as -2 s plus a half.
    EXPECT_EQ(tSSTimeValue::fromNanoseconds(-1500000000), tSSTimeValue(-2, kHalf));
    // One second less 18446744073.709 units, which rounds to 2^64 - 18446744074.
    EXPECT_EQ(tSSTimeValue::fromNanoseconds(999999999), tSSTimeValue(0, kAllOnes - 18446744073));
    // The exact value is about -9223372036.85 s. Integer division truncates towards zero, to
    // -9223372036, while the stored seconds round down, hence the further -1.
    EXPECT_EQ(tSSTimeValue::fromNanoseconds(std::numeric_limits<i64>::min()).getSeconds(),
              std::numeric_limits<i64>::min() / 1000000000 - 1);
}

TEST(tSSTimeValueTest, SumsAndDifferencesCarryAcrossTheBinaryPoint)
{
    EXPECT_EQ(tSSTimeValue(0, kAllOnes) + tSSTimeValue(0, 1), tSSTimeValue(1, 0));
    EXPECT_EQ(tSSTimeValue(-1, 0) + tSSTimeValue(0, 1), tSSTimeValue(-1, 1));
    EXPECT_EQ(tSSTimeValue(1, 0) - tSSTimeValue(0, 1), tSSTimeValue(0, kAllOnes));
    // Borrows a whole second: one unit below zero is -1 s plus the largest fraction.
    EXPECT_EQ(tSSTimeValue() - tSSTimeValue(0, 1), tSSTimeValue(-1, kAllOnes));
    // A half is its own complement, so only the seconds change when the sign does.
    EXPECT_EQ(-tSSTimeValue(0, kHalf), tSSTimeValue(-1, kHalf));
    EXPECT_EQ(-tSSTimeValue(-1, kHalf), tSSTimeValue(0, kHalf));
    EXPECT_EQ(-tSSTimeValue(), tSSTimeValue());
    // 0.1 + 0.2 adds the exact binary values, which is not the double 0.3.
    const tSSTimeValue sum = tSSTimeValue::fromSeconds(0.1) + tSSTimeValue::fromSeconds(0.2);
    EXPECT_EQ(sum.getFraction(), 0x1999999999999a00u + 0x3333333333333400u);
    // The sum's fraction is 0x4cccccccccccce00, while the double 0.3 gives 0x4ccccccccccccc00, 512
    // units less.
    EXPECT_NE(sum, tSSTimeValue::fromSeconds(0.3));
}

TEST(tSSTimeValueTest, ArithmeticIsExactForRandomValues)
{
    // Each run draws a new seed; the trace below adds it to any failure message so that the run
    // can be repeated.
    const u32 seed = std::random_device{}();
    std::mt19937_64 random(seed);
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    // Within 2^61 s either way, even a + a + a stays inside the range. Wider bounds would let sums
    // saturate, and identities such as (a + b) - b == a would no longer hold.
    std::uniform_int_distribution<i64> seconds(-(i64{1} << 61), i64{1} << 61);
    for (int i = 0; i < 2000; ++i) {
        const tSSTimeValue a(seconds(random), random());
        const tSSTimeValue b(seconds(random), random());
        EXPECT_EQ((a + b) - b, a);
        EXPECT_EQ(a + b, b + a);
        EXPECT_EQ(a - b, -(b - a));
        EXPECT_EQ(a * 3, a + a + a);
        // Comparing must agree with the sign of the difference, which is only true while the
        // difference does not saturate.
        EXPECT_EQ((a < b), (a - b < tSSTimeValue()));
        tSSTimeValue accumulated = a;
        accumulated += b;
        accumulated -= a;
        EXPECT_EQ(accumulated, b);
    }
}

TEST(tSSTimeValueTest, ArithmeticSaturatesAtTheEndsOfTheRange)
{
    const tSSTimeValue most = tSSTimeValue::maximum();
    const tSSTimeValue least = tSSTimeValue::minimum();
    const tSSTimeValue unit(0, 1);
    EXPECT_EQ(most, tSSTimeValue(kMostSeconds, kAllOnes));
    EXPECT_EQ(least, tSSTimeValue(kLeastSeconds, 0));
    EXPECT_EQ(most + unit, most);
    EXPECT_EQ(least - unit, least);
    // The true distance is nearly 2^64 s, about twice what fits.
    EXPECT_EQ(most - least, most);
    EXPECT_EQ(least - most, least);
    // Exactly 2^63 s, one unit more than the maximum, so it is clamped.
    EXPECT_EQ(-least, most);
    // Not a saturated result: -2^63 s plus one unit fits exactly.
    EXPECT_EQ(-most, least + unit);
}

struct tProductCase
{
    const char* name;
    tSSTimeValue value;
    // Unsigned over the full 64 bits, so a product has to cope with counts that no i64 can hold.
    u64 count;
    tSSTimeValue expected;
};

class tProductTest : public ::testing::TestWithParam<tProductCase>
{
};

TEST_P(tProductTest, IsExactOrSaturated)
{
    const tProductCase& c = GetParam();
    EXPECT_EQ(c.value * c.count, c.expected);
}

// The two ends are not symmetric: -1 s times 2^63 is exactly the minimum, while 1 s times 2^63 is
// just past the maximum and saturates. In "Negative", -0.5 s times 3 is -1.5 s, stored as (-2,
// kHalf).
INSTANTIATE_TEST_SUITE_P(
    Table, tProductTest,
    ::testing::Values(
        tProductCase{"ByZero", tSSTimeValue(5, 7), 0, tSSTimeValue()},
        tProductCase{"ZeroByAny", tSSTimeValue(), kAllOnes, tSSTimeValue()},
        tProductCase{"UnitByMostCount", tSSTimeValue(0, 1), kAllOnes, tSSTimeValue(0, kAllOnes)},
        tProductCase{"CarryIntoSeconds", tSSTimeValue(0, kHalf), 3, tSSTimeValue(1, kHalf)},
        tProductCase{"Negative", tSSTimeValue(-1, kHalf), 3, tSSTimeValue(-2, kHalf)},
        tProductCase{"NegativeReachesTheLeast", tSSTimeValue(-1, 0), kHalf,
                     tSSTimeValue(kLeastSeconds, 0)},
        tProductCase{"NegativeBeyondTheLeast", tSSTimeValue(-1, 0), kHalf + 1,
                     tSSTimeValue::minimum()},
        tProductCase{"PositiveBeyondTheMost", tSSTimeValue(1, 0), kHalf, tSSTimeValue::maximum()},
        tProductCase{"LargestExact", tSSTimeValue(1, 0), kHalf - 1, tSSTimeValue(kMostSeconds, 0)},
        tProductCase{"MostTimesTwo", tSSTimeValue::maximum(), 2, tSSTimeValue::maximum()}),
    [](const ::testing::TestParamInfo<tProductCase>& caseInfo) { return caseInfo.param.name; });

TEST(tSSTimeValueTest, OrdersLikeTheValue)
{
    // Within the same negative second, a larger fraction is closer to zero: (-1, 0) is -1 s, but
    // (-1, kAllOnes) is only one unit below zero.
    const tSSTimeValue ordered[] = {
        tSSTimeValue::minimum(),
        tSSTimeValue(-2, kAllOnes),
        tSSTimeValue(-1, 0),
        tSSTimeValue(-1, kAllOnes),
        tSSTimeValue(),
        tSSTimeValue(0, 1),
        tSSTimeValue(0, kAllOnes),
        tSSTimeValue(1, 0),
        tSSTimeValue::maximum(),
    };
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_LT(ordered[i], ordered[i + 1]) << i;
        // Not strictly less, because neighbours one unit apart may round to the same double.
        EXPECT_LE(ordered[i].toSeconds(), ordered[i + 1].toSeconds()) << i;
    }
    EXPECT_EQ(tSSTimeValue(-1, kHalf).toSeconds(), -0.5);
}

TEST(tSSTimeAbsoluteTest, MovesByDurationsAndMeasuresDistances)
{
    const tSSTimeAbsolute start(1700000000, kHalf);
    const tSSTimeValue step = tSSTimeValue::fromSampleRate(48000.0, nullptr);
    // The step is a rounded period, so 48000 of them need not make exactly one second; the checks
    // below compare with the same product instead.
    const tSSTimeAbsolute later = start + step * 48000;
    EXPECT_EQ(later - start, step * 48000);
    EXPECT_EQ(start - later, -(step * 48000));
    EXPECT_EQ(later - step * 48000, start);
    EXPECT_EQ(step + start, start + step);
    EXPECT_LT(start, later);

    tSSTimeAbsolute moved = start;
    moved += tSSTimeValue(0, kHalf);
    // Two halves carry into the seconds.
    EXPECT_EQ(moved, tSSTimeAbsolute(1700000001, 0));
    moved -= tSSTimeValue(2, 0);
    EXPECT_EQ(moved, tSSTimeAbsolute(1699999999, 0));
    EXPECT_EQ(moved.sinceEpoch(), tSSTimeValue(1699999999, 0));
    EXPECT_EQ(tSSTimeAbsolute(tSSTimeValue(-1, kHalf)).toSeconds(), -0.5);
    EXPECT_EQ(tSSTimeAbsolute(), tSSTimeAbsolute(0, 0));
}

TEST(tSSTimeAbsoluteTest, SaturatesAtTheEndsOfTheRange)
{
    const tSSTimeAbsolute last(tSSTimeValue::maximum());
    const tSSTimeAbsolute first(tSSTimeValue::minimum());
    EXPECT_EQ(last + tSSTimeValue(1, 0), last);
    EXPECT_EQ(first - tSSTimeValue(1, 0), first);
    // A distance between points is a duration and saturates like one.
    EXPECT_EQ(last - first, tSSTimeValue::maximum());
    EXPECT_EQ(first - last, tSSTimeValue::minimum());
}

TEST(tWOLDSysInfoTest, GetTimeReadsTheWallClock)
{
    using namespace std::chrono;
    const auto since = [](system_clock::time_point point) {
        // The tick of system_clock depends on the platform, so it is brought to nanoseconds first.
        const i64 ns = duration_cast<nanoseconds>(point.time_since_epoch()).count();
        return tSSTimeAbsolute(tSSTimeValue::fromNanoseconds(ns));
    };
    // Reads of the same clock on either side enclose the value under test; equality is allowed
    // below because the clock may not advance between reads.
    const tSSTimeAbsolute before = since(system_clock::now());
    const tSSTimeAbsolute now = tWOLDSysInfo::getTime();
    const tSSTimeAbsolute after = since(system_clock::now());
    // Holds unless the system clock is set during these three reads.
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_GT(now.getSeconds(), 1577836800) << "before 2020: the epoch or the scale is wrong";
}

} // namespace
